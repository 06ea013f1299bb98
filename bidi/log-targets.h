#pragma once

// The log targets of the bidi algorithm; its trace records go to the first.

#include <string_view>

namespace bidi {

inline constexpr std::string_view kBidiLogTarget = "corvane_bidi";
inline constexpr std::string_view kLevelStackLogTarget = "corvane_bidi::level_stack";

}  // namespace bidi
