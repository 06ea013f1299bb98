#pragma once

// The regular expression quick select searches for: the given patterns, or
// else the configured ones followed by the built-in ones, as alternatives
// of one multi-line expression.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gui::quick_select {

// The 14 built-in patterns, in the order they are tried.
std::span<const std::string_view> builtin_quick_select_patterns();

std::string compose_quick_select_pattern(const std::vector<std::string>& args_patterns,
                                         const std::vector<std::string>& configured,
                                         bool disable_builtin);

}  // namespace gui::quick_select
