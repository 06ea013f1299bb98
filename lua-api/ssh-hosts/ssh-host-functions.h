#pragma once

// corvane.enumerate_ssh_hosts and corvane.default_ssh_domains.
//
// enumerate_ssh_hosts(path, ...) reads the given ssh_config files, then the
// user's and the system's, and returns { [host] = { [option] = value } } for
// every host named literally in them, each option resolved as ssh would for
// that host. Every file it read joins the configuration's reload watch list.
// default_ssh_domains() returns the SSH domain records the configuration
// derives from the default files: "SSH:" and then "SSHMUX:" for each host.
// Nothing is cached; each call reads the files again.
//
//   lua_support::add_context_setup_func(lua_api::ssh_hosts::register_module);

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::ssh_hosts {

// The setup function every Lua context runs.
errors::Result<void> register_module(lua_State* L);

}  // namespace lua_api::ssh_hosts
