#pragma once

// Extended grapheme clusters (Unicode text segmentation) of UTF-8 text.

#include <cstddef>
#include <string_view>
#include <vector>

namespace vantile {

// The byte offsets where clusters start, followed by the text's length; an
// empty text gives {0}. Invalid UTF-8 bytes form clusters of their own.
std::vector<std::size_t> grapheme_boundaries(std::string_view text);

// True for the code points with the Unicode White_Space property.
bool is_unicode_white_space(char32_t c);

}  // namespace vantile
