#pragma once

// corvane.plugin: require(url) clones the repository at `url` into the
// context's plugins directory when it is not there yet and loads its
// plugin/init.lua with Lua's require; list() gives a table per installed
// repository ({url, component, plugin_dir}); update_all() fetches each one's
// default branch and fast-forwards or merges, logging each failure and
// going on with the others. Only https, ssh and file URLs (and local paths)
// are cloned; each install and update logs the commit it reached.
//
//   lua_support::add_context_setup_func(lua_api::plugin::register_module);

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::plugin {

errors::Result<void> register_module(lua_State* L);

}  // namespace lua_api::plugin
