// Script log records through the process's logger.

#include "lua-api/logging/logging-functions.h"

#include "logging/log.h"
#include "lua-api/log-targets.h"
#include "lua-support/lua-function.h"
#include "lua-support/module-registry.h"
#include "lua-support/value-printer.h"
#include "utf8/validate.h"

namespace lua_api::logging {

namespace {

using ::logging::Level;

std::string pretty_text(lua_State* L, int index) {
  return lua_support::LuaValuePrinter(L, index).render(lua_support::PrintForm::Pretty);
}

template <Level level>
errors::Result<int> log_arguments(lua_State* L) {
  // Filtered before the arguments are rendered: rendering may run a
  // script's metamethods.
  if (!::logging::enabled(level, kScriptLogTarget)) return 0;
  ::logging::log(level, kScriptLogTarget, "lua: {}", join_log_arguments(L, 1));
  return 0;
}

errors::Result<int> to_string(lua_State* L) {
  const std::string text = pretty_text(L, 1);
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

void set_function(lua_State* L, const char* name, lua_CFunction function) {
  lua_pushcfunction(L, function);
  lua_setfield(L, -2, name);
}

}  // namespace

std::string join_log_arguments(lua_State* L, int first) {
  std::string text;
  const int last = lua_gettop(L);
  for (int i = first; i <= last; ++i) {
    if (i > first) text += ' ';
    if (lua_type(L, i) == LUA_TSTRING) {
      std::size_t len = 0;
      const char* s = lua_tolstring(L, i, &len);
      const std::string_view bytes(s, len);
      text += utf8::is_valid(bytes) ? std::string(bytes) : utf8::replace_invalid(bytes);
    } else {
      text += pretty_text(L, i);
    }
  }
  return text;
}

errors::Result<void> register_module(lua_State* L) {
  lua_support::StackGuard guard(L);
  if (auto module = lua_support::get_or_create_module(L, "corvane"); !module) return module;
  set_function(L, "log_error", lua_support::lua_function<log_arguments<Level::Error>>);
  set_function(L, "log_info", lua_support::lua_function<log_arguments<Level::Info>>);
  set_function(L, "log_warn", lua_support::lua_function<log_arguments<Level::Warn>>);
  set_function(L, "to_string", lua_support::lua_function<to_string>);
  lua_pushcfunction(L, lua_support::lua_function<log_arguments<Level::Info>>);
  lua_setglobal(L, "print");
  return {};
}

}  // namespace lua_api::logging
