#pragma once

// The version text and build target that the programs record at start-up and
// that Lua reads as corvane.version and corvane.target_triple.

#include <string>
#include <string_view>

namespace lua_api {

// Records both texts for the process; later calls replace them.
void assign_version_info(std::string_view version, std::string_view target_triple);

// "someone forgot to call assign_version_info" until assigned.
std::string version_text();
std::string target_triple_text();

}  // namespace lua_api
