// Opening libsystemd once and binding its table.

#include "lazy-sdbus/sd-bus-functions.h"

#include <unistd.h>

#include <optional>
#include <string>

#include "startup-env/environment.h"

namespace lazy_sdbus {
namespace {

// Initialised at compile time, so code that runs during another file's static initialisation can
// already use it.
constinit lazy_library::LazyTable<SdBusFunctions> table{TONDREL_LIBSYSTEMD_SONAME,
                                                        "the D-Bus session bus"};

}  // namespace

bool session_bus_may_exist() {
  const std::optional<std::string> address = startup_env::env_get("DBUS_SESSION_BUS_ADDRESS");
  // An empty address counts as unset and falls through to the socket check.
  if (address && !address->empty()) return true;
  const std::optional<std::string> runtime = startup_env::env_get("XDG_RUNTIME_DIR");
  if (!runtime || runtime->empty()) return false;
  // F_OK tests existence alone, so true does not promise that a connection will succeed.
  return ::access((*runtime + "/bus").c_str(), F_OK) == 0;
}

int open_user_bus(sd_bus** bus) {
  // Held until the function returns, so it covers the whole of sd_bus_open_user.
  startup_env::EnvReadGuard environment;
  return table.loaded().sd_bus_open_user(bus);
}

errors::Result<void> load_sd_bus() { return table.load(); }

const SdBusFunctions& sd_bus_functions() { return table.loaded(); }

}  // namespace lazy_sdbus
