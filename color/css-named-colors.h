#pragma once

#include <cstdint>
#include <string_view>

namespace color {

struct CssNamedColor {
  std::string_view name;
  std::uint8_t r, g, b;
};

// The CSS colour of a lower-case name, or null.
const CssNamedColor* find_css_named_color(std::string_view lower_name);

}  // namespace color
