/*
 * Lays out a temporary home with a place for one Lua script and derives load inputs and state
 * options from it. The load settings it clears belong to the process, not to the object, so two of
 * these homes alive at once share them.
 */
#include "test-support/config/config-home.h"

#include <fstream>

#include "config/load/candidates.h"
#include "config/load/load-settings.h"
#include "lua-api/corvane/lua-context.h"
#include "startup-env/environment.h"

namespace test_support {

namespace fs = std::filesystem;

ConfigHome::ConfigHome() {
  // Overrides left by earlier code in the process and variables inherited from its environment go
  // before a load can see them.
  reset_process_settings();
  home_ = dir_.path() / "home";
  script_ = home_ / ".config" / "tondrel-tty" / "tondrel-tty.lua";
  fs::create_directories(script_.parent_path());
}

ConfigHome::~ConfigHome() { reset_process_settings(); }

void ConfigHome::reset_process_settings() {
  config::load::set_config_file_override(std::nullopt);
  config::load::set_config_skip(false);
  config::load::store_config_overrides({});
  startup_env::env_unset(config::load::kConfigFileVariable);
  startup_env::env_unset(config::load::kConfigDirVariable);
}

void ConfigHome::write_script(std::string_view text) const {
  // The unnamed stream closes the file at the end of this statement, so a load that follows reads
  // the whole text.
  std::ofstream(script_, std::ios::binary | std::ios::trunc) << text;
}

config::load::LoadInputs ConfigHome::inputs() const {
  const std::vector<fs::path> dirs{script_.parent_path()};
  lua_api::LuaSearchDirs search{home_, dirs, dir_.path() / "data"};
  // `search` is captured by value because the lambda outlives this call.
  return {home_, dirs, [search](const fs::path& file) {
            return lua_api::make_lua_context(file, search);
          }};
}

config::state::StateOptions ConfigHome::state_options() const {
  return {inputs(), [](std::function<void()>) { return config::watch::ConfigWatch::start([] {}); }};
}

}  // namespace test_support
