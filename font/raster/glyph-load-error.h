#pragma once

// The failure of loading a glyph for rendering. Two kinds are refusals that
// the caller answers by choosing another renderer: SVG glyphs and COLR
// version 1 glyphs. Everything else is an ordinary error.

#include <cstdint>
#include <string>
#include <utility>

#include "errors/error.h"

namespace font::raster {

class GlyphLoadError {
 public:
  enum class Kind : std::uint8_t { Failed, IsSvg, IsColr1OrLater };

  static GlyphLoadError is_svg() { return GlyphLoadError(Kind::IsSvg, errors::Error("Glyph is SVG")); }
  static GlyphLoadError is_colr1_or_later() {
    return GlyphLoadError(Kind::IsColr1OrLater, errors::Error("Glyph is COLR1 or later"));
  }
  static GlyphLoadError failed(errors::Error error) {
    return GlyphLoadError(Kind::Failed, std::move(error));
  }

  Kind kind() const { return kind_; }
  const errors::Error& error() const& { return error_; }
  errors::Error error() && { return std::move(error_); }
  // "Glyph is SVG", "Glyph is COLR1 or later", or the error's text.
  std::string to_string() const { return error_.to_string(); }

 private:
  GlyphLoadError(Kind kind, errors::Error error) : kind_(kind), error_(std::move(error)) {}

  Kind kind_;
  errors::Error error_;
};

}  // namespace font::raster
