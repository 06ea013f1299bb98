#include "vantile/terminfo/environment.h"

#include "startup-env/environment.h"

namespace vantile {

std::optional<std::string> environment_variable(std::string_view name) {
  // Other threads may write the environment; the shared module serialises access.
  return startup_env::env_get(name);
}

EnvironmentReader process_environment() { return &environment_variable; }

}  // namespace vantile
