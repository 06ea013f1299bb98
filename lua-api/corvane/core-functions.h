#pragma once

// The core functions of the corvane module (shell quoting, text conversion,
// action helpers, host facts, the reload watch list, the os.getenv
// replacement), set into the module table by make_lua_context in its order.

#include <functional>
#include <string>
#include <vector>

#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api {

// What corvane.reload_configuration does; the configuration state installs
// it. Until then the function does nothing.
void set_reload_configuration_handler(std::function<void()> handler);

// Sets reload_configuration.
void set_reload_function(lua_State* L, int module_index);
// Stores the empty watch list and sets add_to_config_reload_watch_list.
void set_watch_list_function(lua_State* L, int module_index);
// running_under_wsl, default_wsl_domains, font, font_with_fallback, hostname,
// the action object, has_action.
void set_host_functions(lua_State* L, int module_index);
// action_callback, exec_domain, utf16_to_utf8, split_by_newlines, on, emit,
// shell_join_args, shell_quote_arg, shell_split, default_hyperlink_rules.
void set_script_functions(lua_State* L, int module_index);
// Replaces getenv in the table at `os_index`.
void set_getenv_function(lua_State* L, int os_index);

// The paths reported to the watch list so far, in order (repeats kept);
// the configuration state reads the same list (config/watch/watch-list.h).
std::vector<std::string> config_reload_watch_paths(lua_State* L);

}  // namespace lua_api
