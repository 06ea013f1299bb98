// A program that starts like the real ones (bootstrap, then the first
// configuration load), for the tests that need a process of its own.
//
//   startup-child env      runs env(1) after the bootstrap
//   startup-child reload   loads the configuration, reports every reload and
//                          every error shown, until "quit" on standard input
//   startup-child lua CODE runs CODE in a fresh Lua context and prints what
//                          it returns

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "config/state/config-state.h"
#include "config/state/error-callback.h"
#include "lua-api/corvane/lua-context.h"
#include "lua-api/startup/bootstrap.h"
#include "lua-api/startup/config-loading.h"
#include "lua-api/startup/program-modules.h"
#include "lua-support/async-function.h"

namespace {

int run_env() {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl("/usr/bin/env", "env", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

void report(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

int run_reload() {
  config::state::set_config_error_callback([](std::string_view text) {
    std::string one_line(text);
    for (char& c : one_line) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    report("config error: " + one_line);
  });
  auto subscription = config::state::add_config_reload_subscriber([] {
    const auto now = config::state::current_config();
    report("subscriber generation=" + std::to_string(now.generation) +
           " scrollback=" + std::to_string(now->scrollback_lines));
    return true;
  });
  if (auto started = lua_api::common_init({}); !started) {
    report("common_init failed: " + started.error().to_string());
    return 1;
  }
  report("ready generation=" + std::to_string(config::state::current_config().generation));
  for (std::string line; std::getline(std::cin, line);) {
    if (line == "quit") break;
  }
  report("final generation=" + std::to_string(config::state::current_config().generation));
  return 0;
}

int run_lua(std::string_view code) {
  auto lua = lua_api::make_lua_context("");
  if (!lua) {
    report("no Lua context: " + lua.error().to_string());
    return 1;
  }
  lua_State* L = (*lua)->get();
  if (luaL_loadbufferx(L, code.data(), code.size(), "=code", "t") != LUA_OK) {
    report(lua_tostring(L, -1));
    return 1;
  }
  if (auto ran = lua_support::call_blocking(L, 0, 1); !ran) {
    report(ran.error().to_string());
    return 1;
  }
  std::printf("%s\n", luaL_tolstring(L, -1, nullptr));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  lua_api::bootstrap(lua_api::program_lua_modules());
  if (mode == "env") return run_env();
  if (mode == "reload") return run_reload();
  if (mode == "lua" && argc > 2) return run_lua(argv[2]);
  std::fprintf(stderr, "usage: startup-child env|reload|lua CODE\n");
  return 2;
}
