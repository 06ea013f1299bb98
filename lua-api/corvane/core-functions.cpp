// The Lua bindings of the corvane core functions.

#include "lua-api/corvane/core-functions.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <mutex>

#include "config/actions/key-assignment.h"
#include "config/frontend/version-info.h"
#include "config/schema/default-hyperlink-rules.h"
#include "config/watch/watch-list.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/value.h"
#include "lua-api/corvane/action-constructor.h"
#include "lua-api/corvane/font-functions.h"
#include "lua-api/corvane/text-functions.h"
#include "lua-support/events.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-error.h"
#include "lua-support/lua-function.h"
#include "pty/command/command-builder.h"
#include "utf8/validate.h"

namespace lua_api {

namespace {

using lua_support::arg_text;
using lua_support::bad_argument;
using lua_support::conversion_error;
using lua_support::lua_function;

// Registry key of the watch list, taken from config/watch so that both sides use the same one.
constexpr std::string_view kWatchPaths = config::watch::kWatchPathsKey;

struct ReloadHandler {
  std::mutex mutex;
  std::function<void()> handler;
};

// Because the object is never destroyed, code that still runs during exit finds a usable mutex and
// handler.
ReloadHandler& reload_handler() {
  static ReloadHandler* value = new ReloadHandler();  // lives until exit
  return *value;
}

// Passes the length along, so text with zero bytes inside arrives whole.
void push_text(lua_State* L, std::string_view text) {
  lua_pushlstring(L, text.data(), text.size());
}

// Lua arrays start at 1, hence the increment before use: {"a", "b"} becomes t[1] = "a" and t[2] =
// "b". An empty vector gives an empty table, not nil.
void push_texts(lua_State* L, const std::vector<std::string>& texts) {
  lua_createtable(L, static_cast<int>(texts.size()), 0);
  lua_Integer i = 0;
  for (const std::string& text : texts) {
    push_text(L, text);
    lua_rawseti(L, -2, ++i);
  }
}

errors::Result<int> push_value(lua_State* L, const dynamic_value::Value& value) {
  if (auto pushed = lua_support::dynamic_to_lua_value(L, value); !pushed) {
    return std::unexpected(pushed.error());
  }
  return 1;
}

// The handler is copied under the lock and called after it is released. Called under the lock, a
// handler that installs another one would deadlock, since std::mutex isn't recursive. The test
// before the call matters too, because calling an empty std::function throws.
errors::Result<int> reload_configuration(lua_State*) {
  std::function<void()> handler;
  {
    std::lock_guard lock(reload_handler().mutex);
    handler = reload_handler().handler;
  }
  if (handler) handler();
  return 0;
}

// Reads all arguments before adding any, so a bad third argument leaves the list without the first
// two as well.
errors::Result<int> add_to_watch_list(lua_State* L) {
  const int count = lua_gettop(L);
  std::vector<std::string> paths;
  for (int i = 1; i <= count; ++i) {
    auto path = arg_text(L, i);
    if (!path) return std::unexpected(path.error());
    paths.push_back(std::move(*path));
  }
  if (auto added = config::watch::add_lua_watch_paths(L, paths); !added) {
    return std::unexpected(added.error());
  }
  return 0;
}

errors::Result<int> running_under_wsl(lua_State* L) {
  lua_pushboolean(L, config::running_under_wsl());
  return 1;
}

// WSL distributions are listed by the Windows host's wsl.exe; a Linux build
// has none to offer, also when it runs inside WSL itself, so the list is
// always empty.
errors::Result<int> default_wsl_domains(lua_State* L) {
  lua_newtable(L);
  return 1;
}

errors::Result<int> hostname(lua_State* L) {
  char name[HOST_NAME_MAX + 1] = {};
  // One byte less than the buffer is offered, and the buffer starts zeroed, so the name ends in a
  // zero even if gethostname writes none.
  if (::gethostname(name, sizeof name - 1) != 0) {
    return std::unexpected(errors::system_error("gethostname", errno));
  }
  if (!utf8::is_valid(name)) return errors::fail("hostname isn't UTF-8");
  lua_pushstring(L, name);
  return 1;
}

// An unknown name is answered with false; only an argument that can't be read as text is an error.
errors::Result<int> has_action(lua_State* L) {
  auto name = arg_text(L, 1);
  if (!name) return std::unexpected(name.error());
  const auto names = config::KeyAssignment::variant_names();
  lua_pushboolean(L, std::find(names.begin(), names.end(), *name) != names.end());
  return 1;
}

// The function stays in the Lua state under a registered name, and the script gets {EmitEvent =
// name}. The action is thus plain data that can pass through the dynamic value tree.
errors::Result<int> action_callback(lua_State* L) {
  if (!lua_isfunction(L, 1)) {
    return std::unexpected(
        bad_argument(1, conversion_error(lua_support::kind_name(L, 1), "function")));
  }
  auto name = lua_support::register_user_callback(L, 1);
  if (!name) return std::unexpected(name.error());
  dynamic_value::Object action;
  action.insert(dynamic_value::Value("EmitEvent"), dynamic_value::Value(*name));
  return push_value(L, dynamic_value::Value(std::move(action)));
}

// Functions are registered as event handlers and the returned record holds just their event names.
// For the name "dev" with a label function it is {name = "dev", fixup_command = "exec-domain-dev",
// label = {Func = "exec-domain-dev-label"}}; a string label gives {Value = text} instead.
errors::Result<int> exec_domain(lua_State* L) {
  auto name = arg_text(L, 1);
  if (!name) return std::unexpected(name.error());
  if (!lua_isfunction(L, 2)) {
    return std::unexpected(
        bad_argument(2, conversion_error(lua_support::kind_name(L, 2), "function")));
  }
  const std::string fixup = "exec-domain-" + *name;
  if (auto registered = lua_support::register_event_handler(L, fixup, 2); !registered) {
    return std::unexpected(registered.error());
  }
  dynamic_value::Object domain;
  domain.insert(dynamic_value::Value("name"), dynamic_value::Value(*name));
  domain.insert(dynamic_value::Value("fixup_command"), dynamic_value::Value(fixup));
  // The exact type decides, so a number isn't taken as a string but refused. Nil and a missing
  // argument both leave the label field out.
  const int label_type = lua_type(L, 3);
  if (label_type == LUA_TFUNCTION) {
    const std::string label_event = fixup + "-label";
    if (auto registered = lua_support::register_event_handler(L, label_event, 3); !registered) {
      return std::unexpected(registered.error());
    }
    dynamic_value::Object label;
    label.insert(dynamic_value::Value("Func"), dynamic_value::Value(label_event));
    domain.insert(dynamic_value::Value("label"), dynamic_value::Value(std::move(label)));
  } else if (label_type == LUA_TSTRING) {
    auto text = lua_support::lua_value_to_dynamic(L, 3);
    if (!text) return std::unexpected(text.error());
    dynamic_value::Object label;
    label.insert(dynamic_value::Value("Value"), std::move(*text));
    domain.insert(dynamic_value::Value("label"), dynamic_value::Value(std::move(label)));
  } else if (label_type != LUA_TNIL && label_type != LUA_TNONE) {
    return errors::fail("label function parameter must be either a string or a lua function");
  }
  return push_value(L, dynamic_value::Value(std::move(domain)));
}

// Unlike lua_isstring, the type test refuses numbers. The view points into Lua's own string and
// holds only while the argument stays on the stack. Its length comes from Lua because UTF-16 is
// full of zero bytes: "A" in little-endian order is 41 00, two bytes that a C string would cut to
// one.
errors::Result<std::string_view> arg_bytes(lua_State* L, int position) {
  if (lua_type(L, position) != LUA_TSTRING) {
    return std::unexpected(
        bad_argument(position, conversion_error(lua_support::kind_name(L, position), "String")));
  }
  std::size_t len = 0;
  const char* s = lua_tolstring(L, position, &len);
  return std::string_view(s, len);
}

errors::Result<int> lua_utf16_to_utf8(lua_State* L) {
  auto bytes = arg_bytes(L, 1);
  if (!bytes) return std::unexpected(bytes.error());
  auto text = utf16_to_utf8(*bytes);
  if (!text) return std::unexpected(text.error());
  push_text(L, *text);
  return 1;
}

errors::Result<int> lua_split_by_newlines(lua_State* L) {
  auto text = arg_text(L, 1);
  if (!text) return std::unexpected(text.error());
  push_texts(L, split_by_newlines(*text));
  return 1;
}

errors::Result<int> lua_shell_join_args(lua_State* L) {
  if (!lua_istable(L, 1)) {
    return std::unexpected(
        bad_argument(1, conversion_error(lua_support::kind_name(L, 1), "Vec<String>")));
  }
  std::vector<std::string> args;
  // Reads entries 1, 2, 3 and so on up to the first nil, so {"a", nil, "c"} yields just "a" and an
  // empty table no arguments. The reads are raw and ignore metamethods.
  for (lua_Integer i = 1;; ++i) {
    const int type = lua_rawgeti(L, 1, i);
    if (type == LUA_TNIL) break;
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
      return std::unexpected(
          bad_argument(1, conversion_error(lua_support::kind_name(L, -1), "String")));
    }
    std::size_t len = 0;
    // For a number, lua_tolstring converts the copy on the stack, so 5 is joined as "5" while the
    // script's table keeps its number. The text is copied into args before the pop, as the pointer
    // may not outlive the stack entry.
    const char* s = lua_tolstring(L, -1, &len);
    args.emplace_back(s, len);
    lua_pop(L, 1);
  }
  auto joined = shell_join_args(args);
  if (!joined) return std::unexpected(joined.error());
  push_text(L, *joined);
  return 1;
}

errors::Result<int> lua_shell_quote_arg(lua_State* L) {
  auto text = arg_text(L, 1);
  if (!text) return std::unexpected(text.error());
  auto quoted = shell_quote_arg(*text);
  if (!quoted) return std::unexpected(quoted.error());
  push_text(L, *quoted);
  return 1;
}

errors::Result<int> lua_shell_split(lua_State* L) {
  auto text = arg_text(L, 1);
  if (!text) return std::unexpected(text.error());
  auto words = shell_split(*text);
  if (!words) return std::unexpected(words.error());
  push_texts(L, *words);
  return 1;
}

// Builds a new table on each call, so a script can add to or change its rules without affecting a
// later call.
errors::Result<int> lua_default_hyperlink_rules(lua_State* L) {
  dynamic_value::Array rules;
  for (const auto& rule : config::default_hyperlink_rules()) {
    rules.inner.push_back(rule.to_dynamic());
  }
  return push_value(L, dynamic_value::Value(std::move(rules)));
}

// Looks the name up in a CommandBuilder for the default program, not with the C getenv, so the
// answer follows the environment that builder holds. An unset variable gives nil; one that isn't
// UTF-8 raises an error, so a script can tell the two apart.
errors::Result<int> lua_getenv(lua_State* L) {
  auto name = arg_text(L, 1);
  if (!name) return std::unexpected(name.error());
  auto value = pty::CommandBuilder::new_default_prog().get_env(*name);
  if (!value) {
    lua_pushnil(L);
    return 1;
  }
  if (!utf8::is_valid(*value)) {
    return errors::failf("env var {} is not representable as UTF-8", *name);
  }
  push_text(L, *value);
  return 1;
}

// The table index must be absolute. The function is pushed first, so -1 would then mean the
// function instead of the table; callers convert with lua_absindex.
void set_function(lua_State* L, int table, const char* name, lua_CFunction function) {
  lua_pushcfunction(L, function);
  lua_setfield(L, table, name);
}

}  // namespace

// Replaces the previous handler, and an empty function switches reloading off again. A reload that
// has already copied the old handler still runs it.
void set_reload_configuration_handler(std::function<void()> handler) {
  std::lock_guard lock(reload_handler().mutex);
  reload_handler().handler = std::move(handler);
}

void set_reload_function(lua_State* L, int module_index) {
  set_function(L, lua_absindex(L, module_index), "reload_configuration",
               lua_function<reload_configuration>);
}

void set_watch_list_function(lua_State* L, int module_index) {
  module_index = lua_absindex(L, module_index);
  // The list sits in the registry of this Lua state, so each state collects its own paths.
  lua_newtable(L);
  lua_support::set_registry_value(L, kWatchPaths);
  set_function(L, module_index, "add_to_config_reload_watch_list", lua_function<add_to_watch_list>);
}

void set_host_functions(lua_State* L, int module_index) {
  module_index = lua_absindex(L, module_index);
  set_function(L, module_index, "running_under_wsl", lua_function<running_under_wsl>);
  set_function(L, module_index, "default_wsl_domains", lua_function<default_wsl_domains>);
  set_font_functions(L, module_index);
  set_function(L, module_index, "hostname", lua_function<hostname>);
  // Leaves the action object on top of the stack for lua_setfield, which pops it. The module index
  // was made absolute above and stays right in between.
  push_action_object(L);
  lua_setfield(L, module_index, "action");
  set_function(L, module_index, "has_action", lua_function<has_action>);
}

void set_script_functions(lua_State* L, int module_index) {
  module_index = lua_absindex(L, module_index);
  set_function(L, module_index, "action_callback", lua_function<action_callback>);
  set_function(L, module_index, "exec_domain", lua_function<exec_domain>);
  set_function(L, module_index, "utf16_to_utf8", lua_function<lua_utf16_to_utf8>);
  set_function(L, module_index, "split_by_newlines", lua_function<lua_split_by_newlines>);
  lua_support::set_event_functions(L, module_index);
  set_function(L, module_index, "shell_join_args", lua_function<lua_shell_join_args>);
  set_function(L, module_index, "shell_quote_arg", lua_function<lua_shell_quote_arg>);
  set_function(L, module_index, "shell_split", lua_function<lua_shell_split>);
  set_function(L, module_index, "default_hyperlink_rules",
               lua_function<lua_default_hyperlink_rules>);
}

void set_getenv_function(lua_State* L, int os_index) {
  set_function(L, lua_absindex(L, os_index), "getenv", lua_function<lua_getenv>);
}

// Reads the list kept in this Lua state and returns copies as strings, so the result doesn't
// depend on the state afterwards.
std::vector<std::string> config_reload_watch_paths(lua_State* L) {
  std::vector<std::string> paths;
  for (const auto& path : config::watch::lua_watch_paths(L)) paths.push_back(path.string());
  return paths;
}

}  // namespace lua_api
