#pragma once

// Weight, stretch and style of a face from its OS/2 classes, its italic flag
// and the words of its full name ("Foo SemiBold", "Foo Kursiv"): names decide
// only where the classes say nothing (weight class 400, width class 5).

#include <cstdint>
#include <string>
#include <string_view>

#include "font/parse/font-attributes.h"

namespace font {

FontStyle style_from_name(bool italic_flag, std::string_view full_name);
FontWeight weight_from_name(std::uint16_t weight_class, std::string_view full_name);
FontStretch stretch_from_width_class(std::uint16_t width_class);
FontStretch stretch_from_name(std::uint16_t width_class, std::string_view full_name);

// Full Unicode lowercasing, code point by code point.
std::string unicode_lowercase(std::string_view text);
// Only A to Z lowered.
std::string ascii_lowercase(std::string_view text);

}  // namespace font
