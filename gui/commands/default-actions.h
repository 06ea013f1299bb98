#pragma once

// The default actions, in the order in which the launcher and the palette
// list them and in which the input map takes their keys (an earlier action
// keeps a key that a later one also names).

#include <string_view>
#include <vector>

#include "config/actions/key-assignment.h"

namespace gui::commands {

// The project addresses that the Help commands open; the derivation names
// exactly these three.
inline constexpr std::string_view kDocumentationUri = "https://tondrel.org/";
inline constexpr std::string_view kDiscussionsUri =
    "https://github.com/tondrel/tondrel-tty/discussions";
inline constexpr std::string_view kIssuesUri = "https://github.com/tondrel/tondrel-tty/issues";

// The 85 default actions.
std::vector<config::KeyAssignment> default_actions();

}  // namespace gui::commands
