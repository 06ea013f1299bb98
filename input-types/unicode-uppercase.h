#pragma once

#include <string>

namespace input_types {

// The full Unicode upper-case form of `c`, which can be several characters
// (U+00DF gives "SS"); `c` itself when it has none.
std::u32string full_uppercase(char32_t c);

}  // namespace input_types
