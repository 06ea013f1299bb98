#pragma once

// The logging target of the frame decoder: its messages are the image
// cache's, which it decodes for.

#include <string_view>

namespace gui::frame_decoder {

inline constexpr std::string_view kFrameDecoderTarget = "tondrel_tty_gui::glyphcache";

}  // namespace gui::frame_decoder
