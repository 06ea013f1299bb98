#pragma once

// Writing UTF-8. A value that is no Unicode scalar value (a surrogate, or
// above U+10FFFF) is written as U+FFFD.

#include <cstddef>
#include <string>

namespace utf8 {

// Writes the encoding of `c` to the start of `out`; returns its length (1 to 4).
std::size_t encode(char32_t c, char (&out)[4]);

std::string encode(char32_t c);

void append(std::string& out, char32_t c);

}  // namespace utf8
