#pragma once

// White space in the sense of the Unicode White_Space property.

#include <string_view>

namespace utf8 {

bool is_white_space(char32_t c);

// `text` without white space at either end; bytes that are not well-formed
// UTF-8 are kept.
std::string_view trim_white_space(std::string_view text);
// The same at the end only.
std::string_view trim_trailing_white_space(std::string_view text);

}  // namespace utf8
