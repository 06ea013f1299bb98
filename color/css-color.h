#pragma once

// A CSS colour parser: named colours, "transparent", hexadecimal with or
// without "#", and the functional forms rgb, rgba, hsl, hsla, hwb, hwba, hsv,
// hsva, lab and lch.

#include <array>
#include <optional>
#include <string_view>

namespace color {

// Red, green, blue and alpha in 0..1, or nothing when the text is not a CSS colour.
std::optional<std::array<double, 4>> parse_css_color(std::string_view text);

}  // namespace color
