// The default handle and the debug form.

#include "config/state/config-handle.h"

#include <fmt/format.h>

namespace config::state {

// Builds handles that own a fresh default Config, with its derived defaults already computed, and
// formats handles for debugging.
ConfigHandle ConfigHandle::default_config() {
  return ConfigHandle{
      std::make_shared<const Config>(Config::default_config().compute_derived_defaults(std::nullopt)),
      0};
}

std::string ConfigHandle::debug_string() const {
  // The cast makes fmt print the address, not the Config.
  return fmt::format("ConfigHandle {{ config: {}, generation: {} }}",
                     static_cast<const void*>(config.get()), generation);
}

}  // namespace config::state
