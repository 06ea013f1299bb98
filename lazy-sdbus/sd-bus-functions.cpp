// Opening libsystemd once and binding its table.

#include "lazy-sdbus/sd-bus-functions.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace lazy_sdbus {
namespace {

constinit lazy_library::LazyTable<SdBusFunctions> table{TONDREL_LIBSYSTEMD_SONAME,
                                                        "the D-Bus session bus"};

}  // namespace

bool session_bus_may_exist() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  return ::access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

errors::Result<void> load_sd_bus() { return table.load(); }

const SdBusFunctions& sd_bus_functions() { return table.loaded(); }

}  // namespace lazy_sdbus
