#pragma once

// The first shared start-up step of every program, run early in main on
// the main thread before any other thread exists: records the build
// version, installs the logger and the panic hook, cleans the environment
// (startup-env/environment-cleanup.h) and registers the setup functions of
// the Lua API modules, which every Lua context built later runs.
//
//   int main(int argc, char** argv) {
//     auto options = parse(argc, argv);
//     lua_api::bootstrap(program_lua_modules());
//     ...
//   }

#include <string_view>
#include <vector>

#include "lua-support/module-registry.h"

namespace lua_api {

inline constexpr std::string_view kBuildVersion = "20261202-081312-03db35dd";
inline constexpr std::string_view kTargetTriple = "x86_64-unknown-linux-gnu";

// `module_setups` in the order the contexts run them. Once per process.
void bootstrap(const std::vector<lua_support::ContextSetupFunc>& module_setups);

}  // namespace lua_api
