#pragma once

// The logging target of the image cache: its messages are the glyph
// cache's, which holds it.

#include <string_view>

namespace gui::image_cache {

inline constexpr std::string_view kImageCacheTarget = "tondrel_tty_gui::glyphcache";

}  // namespace gui::image_cache
