#pragma once

// An in-process font database: the fonts built into the program, or every
// font under the `font_dirs` directories, kept by full name and, for files,
// also by path (so a file font is held twice). Font resolution searches it by
// name, listings show it, and fallback asks it which fonts cover code points.
// Immutable once built.

#include <string>
#include <unordered_map>
#include <vector>

#include "errors/error.h"
#include "font/parse/parsed-font.h"
#include "font/raster/font-options.h"

namespace font::locate {

class FontDatabase {
 public:
  FontDatabase() = default;

  // The built-in fonts; fails when one of them cannot be parsed.
  static errors::Result<FontDatabase> with_built_in(const raster::FontOptions& options = {});
  // Every face and named instance of the files under `options.font_dirs`.
  // Files that are not fonts are skipped (trace log); never fails.
  static FontDatabase with_font_dirs(const raster::FontOptions& options);

  // A copy of every entry: a font kept under two keys is listed twice.
  std::vector<ParsedFont> list_available() const;
  // The fonts whose coverage shares a code point with `codepoints`; the
  // first coverage error ends the search.
  errors::Result<std::vector<ParsedFont>> candidates_for_codepoints(
      std::span<const char32_t> codepoints) const;

  // The entries whose names match the request's family, in database order; the
  // pointers are valid as long as the database.
  std::vector<const ParsedFont*> matching_name(const FontAttributes& request) const;

 private:
  void store(std::vector<ParsedFont> fonts);

  std::unordered_map<std::string, std::vector<ParsedFont>> by_name_;
};

}  // namespace font::locate
