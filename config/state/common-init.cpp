// The first load of a program.

#include "config/state/common-init.h"

#include "config/load/config-loader.h"

namespace config::state {

// Stores the start-up options first and loads last, because the reload at the end works from what
// was stored before it.
errors::Result<void> common_init(const CommonInitOptions& options, ConfigState& state) {
  if (options.config_file) {
    load::set_config_file_override(options.config_file);
  } else if (options.skip_config) {
    load::set_config_skip(true);
  }
  if (!options.keep_lua_state || !options.reads_layer_options) {
    if (auto inputs = state.load_inputs()) {
      // Combined with "and", so the options can only switch a flag off: an input already false
      // stays false.
      inputs->keep_lua_state = inputs->keep_lua_state && options.keep_lua_state;
      inputs->reads_layer_options = inputs->reads_layer_options && options.reads_layer_options;
      state.set_load_inputs(std::move(*inputs));
    }
  }
  if (!options.watch_files) state.never_watch();
  load::LuaContextFactory make_context = state.context_factory();
  auto checked = load::set_config_overrides(options.overrides, make_context);
  if (!checked) {
    // Returns before the reload, so rejected overrides leave the state without a first load.
    return std::unexpected(std::move(checked.error()).add_context("common_init: set_config_overrides"));
  }
  state.reload();
  return {};
}

}  // namespace config::state
