#pragma once

// The log targets of the font library.

#include <string_view>

namespace font {

inline constexpr std::string_view kFtwrapLogTarget = "corvane_font::ftwrap";
inline constexpr std::string_view kParserLogTarget = "corvane_font::parser";

}  // namespace font
