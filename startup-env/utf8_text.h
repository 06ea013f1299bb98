#pragma once

// Kept only for callers outside this library that still name the old
// functions; new code uses utf8/validate.h.

#include <string>
#include <string_view>

#include "utf8/validate.h"

namespace startup_env {

inline bool is_valid_utf8(std::string_view bytes) { return utf8::is_valid(bytes); }
inline std::string utf8_lossy(std::string_view bytes) { return utf8::replace_invalid(bytes); }

}  // namespace startup_env
