#pragma once

// The log targets of the terminal toolkit.

#include <string_view>

namespace vantile {

inline constexpr std::string_view kInputLogTarget = "vantile::input";
inline constexpr std::string_view kCapabilitiesLogTarget = "vantile::caps";

}  // namespace vantile
