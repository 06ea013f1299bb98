#pragma once

// A consistent view of the configuration: a shared pointer to an immutable
// Config with the generation it was loaded under. Copies share the Config,
// which lives as long as any handle; holders notice a reload by comparing
// their generation with that of a fresh current_config().
//
//   const config::state::ConfigHandle now = config::state::current_config();
//   if (now.generation != mine.generation) rebuild(*now);

#include <cstdint>
#include <memory>
#include <string>

#include "config/schema/config.h"

namespace config::state {

struct ConfigHandle {
  std::shared_ptr<const Config> config;
  // 0 until the first successful load; raised by one on each.
  std::uint64_t generation = 0;

  const Config& operator*() const { return *config; }
  const Config* operator->() const { return config.get(); }

  // A new default configuration with generation 0; touches no state.
  static ConfigHandle default_config();

  // "ConfigHandle { config: <address>, generation: N }".
  std::string debug_string() const;
};

}  // namespace config::state
