#pragma once

// One configuration load: find the script, evaluate it in a fresh Lua
// context, lay the command-line and per-window overrides onto its result,
// and convert that into a Config, collecting conversion warnings on the way.
// With no script anywhere the built-in script applies the Tondrel layer to
// the defaults; with the skip request the plain defaults are used.
//
// A load never fails as a whole: the error travels in LoadedConfig::config,
// and the caller decides whether to keep its previous configuration.
//
//   auto inputs = config::load::LoadInputs::from_process(lua_api::make_lua_context);
//   auto loaded = config::load::load_config(inputs);

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/load/load-settings.h"
#include "config/schema/config.h"
#include "dynamic-value/value.h"
#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace config::load {

// Builds the Lua context in which the script at the given path runs (empty
// for the built-in script, "override" for the overrides check). Supplied by
// the layer that owns the Lua modules.
using LuaContextFactory =
    std::function<errors::Result<lua_support::LuaContext>(const std::filesystem::path&)>;

struct LoadInputs {
  std::filesystem::path home_dir;
  // Absolute only; each is searched for the script and for scheme files
  // in its "colors" folder.
  std::vector<std::filesystem::path> config_dirs;
  LuaContextFactory make_context;
  // False for a program that runs no Lua once its configuration is loaded
  // (the front end's cli subcommands): a skipped configuration then gives
  // the plain defaults without making a Lua state to keep beside them, the
  // largest cost of such a short run. A script still runs in its own.
  bool keep_lua_state = true;
  // False for a caller that reads none of the options the built-in layer
  // sets (it sets only `keys`, which a test pins): without a script of the
  // person's own and without overrides, the load then gives the defaults,
  // which are what the layer leaves every other option at, without
  // building a Lua context and running the layer. A script still runs.
  bool reads_layer_options = true;

  // The process-wide home and configuration directories.
  static LoadInputs from_process(LuaContextFactory make_context);
};

struct LoadedConfig {
  errors::Result<Config> config;
  // The script that was used, also when it failed; absent for the built-in
  // script and the plain defaults.
  std::optional<std::filesystem::path> file_name;
  // The context the script ran in: on success, and when the script itself
  // failed, so that the files it asked to watch (a module that failed to
  // load among them) are watched; only a success's context is put to use.
  std::optional<lua_support::LuaContext> lua;
  // Empty on failure.
  std::vector<std::string> warnings;
};

struct ConfigWithWarnings {
  errors::Result<Config> config;
  std::vector<std::string> warnings;
};

// The script run when the person has none of their own.
std::string_view default_config_text();

// Searches and evaluates; `overrides` is an object of per-window option
// values, or Null. Reads and writes TONDREL_TTY_CONFIG_FILE and
// TONDREL_TTY_CONFIG_DIR through the environment module.
LoadedConfig load_config_with_overrides(const LoadInputs& inputs,
                                        const dynamic_value::Value& overrides);
LoadedConfig load_config(const LoadInputs& inputs);

// Evaluates a script's text (leading byte-order marks dropped), converts
// and checks the result and, on success, names the script in the two
// environment variables. The derived values are not filled in yet: the
// search does that.
ConfigWithWarnings run_config_script(lua_State* L, std::string_view text,
                                     const std::filesystem::path& path,
                                     const dynamic_value::Value& overrides);
ConfigWithWarnings load_default_config_text(lua_State* L, const dynamic_value::Value& overrides);

// The defaults with the stored command-line overrides, checked for domain
// names used twice; names that are no option are refused.
errors::Result<Config> apply_config_overrides(const LuaContextFactory& make_context);

// Stores the pairs (also when they fail the check), then checks them.
errors::Result<void> set_config_overrides(std::vector<OverridePair> pairs,
                                          const LuaContextFactory& make_context);

// The plain defaults of the skip request: the defaults with the stored
// command-line overrides and their derived values, no script at all.
ConfigWithWarnings overridden_default_config(const LoadInputs& inputs);
// The same with a fresh Lua context (for the debug overlay's prompt).
errors::Result<LoadedConfig> load_overridden_default(const LoadInputs& inputs);

}  // namespace config::load
