#pragma once

// The logging target of the glyph cache.

#include <string_view>

namespace gui::glyph_cache {

inline constexpr std::string_view kGlyphCacheTarget = "tondrel_tty_gui::glyphcache";

}  // namespace gui::glyph_cache
