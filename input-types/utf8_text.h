#pragma once

// Kept only for callers outside this library that still name the old
// function; new code uses utf8/encode.h.

#include <string>

#include "utf8/encode.h"

namespace input_types {

inline void append_utf8(std::string& out, char32_t c) { utf8::append(out, c); }

}  // namespace input_types
