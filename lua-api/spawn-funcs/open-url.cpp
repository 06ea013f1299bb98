// The opener threads.

#include "lua-api/spawn-funcs/open-url.h"

#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

#include "logging/log.h"
#include "lua-api/log-targets.h"
#include "lua-api/spawn-funcs/child-start.h"

namespace lua_api::spawn_funcs {

namespace {

using Commands = std::vector<std::vector<std::string>>;

// Inherits all three standard streams, as a program started from a desktop would.
bool runs_successfully(const std::vector<std::string>& argv) {
  auto child = start_child(argv, ChildInput::Inherit, ChildOutput::Inherit);
  if (!child) return false;
  int status = 0;
  while (::waitpid(child->pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool refused(const std::string& target) {
  if (!target.starts_with('-')) return false;
  logging::error(kSpawnFuncsLogTarget, "refusing to open {}: looks like an option", target);
  return true;
}

// Runs the commands one after the other until one succeeds.
void run_on_own_thread(Commands commands) {
  try {
    std::thread([commands = std::move(commands)] {
      for (const auto& argv : commands) {
        if (runs_successfully(argv)) return;
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the target stays unopened, as when every opener fails.
  }
}

}  // namespace

void open_url(std::string target) {
  if (refused(target)) return;
  run_on_own_thread({
      {"xdg-open", target},
      {"gio", "open", target},
      {"gnome-open", target},
      {"kde-open", target},
      {"wslview", target},
  });
}

void open_url_with(std::string target, std::string application) {
  if (refused(target)) return;
  run_on_own_thread({{std::move(application), std::move(target)}});
}

}  // namespace lua_api::spawn_funcs
