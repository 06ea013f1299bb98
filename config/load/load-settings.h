#pragma once

// The process-wide settings that steer every configuration load, set once at
// start-up from the command line: the named configuration file, the request
// to skip the configuration, and the "name=value" overrides.

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace config::load {

// One command-line override: the option name and the Lua expression text,
// already split at the first "=" and trimmed.
struct OverridePair {
  std::string name;
  std::string value;
  friend bool operator==(const OverridePair&, const OverridePair&) = default;
};

// Stores a copy of `path`; later loads try it first, as a required file.
// Nullopt names no file.
void set_config_file_override(std::optional<std::filesystem::path> path);
std::optional<std::filesystem::path> config_file_override();

void set_config_skip(bool skip);
bool config_skip();

// Replaces the stored list. Callers that must know whether the pairs give a
// valid configuration check them with apply_config_overrides (config-loader.h).
void store_config_overrides(std::vector<OverridePair> pairs);
// A consistent copy of the stored list.
std::vector<OverridePair> config_overrides();

// True when a skip was requested, overrides are stored or a file is named.
bool is_config_overridden();

}  // namespace config::load
