#pragma once

// The failure of a painting step: an error with its chain of context texts,
// which may have a full glyph atlas at its root. Frame painting tells the two
// apart (a full atlas is rebuilt, larger when needed, and the pass repeated);
// every layer between passes the error up with its context added.
//
//   RenderResult<Sprite> sprite = ...;
//   if (!sprite && sprite.error().out_of_texture_space()) grow_atlas(...);

#include <expected>
#include <optional>
#include <string>

#include "errors/error.h"
#include "window/bitmaps/atlas.h"

namespace gui::render {

class RenderError {
 public:
  RenderError(errors::Error error) : error_(std::move(error)) {}  // NOLINT(google-explicit-constructor)
  RenderError(window::bitmaps::OutOfTextureSpace full);           // NOLINT(google-explicit-constructor)

  const std::optional<window::bitmaps::OutOfTextureSpace>& out_of_texture_space() const { return full_; }
  const errors::Error& error() const { return error_; }
  RenderError& add_context(std::string context) & {
    error_.add_context(std::move(context));
    return *this;
  }
  RenderError&& add_context(std::string context) && {
    error_.add_context(std::move(context));
    return std::move(*this);
  }
  std::string to_string() const { return error_.to_string(); }

 private:
  errors::Error error_;
  std::optional<window::bitmaps::OutOfTextureSpace> full_;
};

// "Texture Size exceeded, need N (current size M)", or "..., no size can
// hold the request (current size M)".
std::string out_of_texture_space_text(const window::bitmaps::OutOfTextureSpace& full);

template <class T = void>
using RenderResult = std::expected<T, RenderError>;

}  // namespace gui::render
