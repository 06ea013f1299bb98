#pragma once

// The log targets of the cell library.

#include <string_view>

namespace cell {

inline constexpr std::string_view kImageLogTarget = "corvane_cell::image";

}  // namespace cell
