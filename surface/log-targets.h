#pragma once

// The log targets of the surface library.

#include <string_view>

namespace surface {

inline constexpr std::string_view kLineLogTarget = "corvane_surface::line";
// The implicit-link rules.
inline constexpr std::string_view kHyperlinkLogTarget = "corvane_cell::hyperlink";

}  // namespace surface
