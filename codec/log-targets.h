#pragma once

// Log targets of the wire codec.

#include <string_view>

namespace codec {

inline constexpr std::string_view kCodecLogTarget = "codec";

}  // namespace codec
