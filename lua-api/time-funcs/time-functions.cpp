// The functions of the time module and their registration.

#include "lua-api/time-funcs/time-functions.h"

#include <memory>
#include <string>

#include "lua-api/time-funcs/lua-arguments.h"
#include "lua-api/time-funcs/scheduled-callbacks.h"
#include "lua-api/time-funcs/sleep-timer.h"
#include "lua-api/time-funcs/time-format.h"
#include "lua-api/time-funcs/time-object.h"
#include "lua-api/time-funcs/time-parse.h"
#include "lua-support/async-function.h"
#include "lua-support/lua-function.h"
#include "lua-support/module-registry.h"

namespace lua_api::time_funcs {

namespace {

// Shared end of the functions that return a Time: passes on a parse failure or a push failure, and
// otherwise reports one Lua result. now() cannot fail, so its plain Instant converts to a
// successful result.
errors::Result<int> push_instant(lua_State* L, errors::Result<Instant> instant) {
  if (!instant) return std::unexpected(instant.error());
  if (auto pushed = push_time(L, *instant); !pushed) return std::unexpected(pushed.error());
  return 1;
}

errors::Result<int> time_now(lua_State* L) { return push_instant(L, now()); }

errors::Result<int> time_parse_rfc3339(lua_State* L) {
  auto text = text_argument(L, 1);
  if (!text) return std::unexpected(text.error());
  return push_instant(L, parse_rfc3339(*text));
}

errors::Result<int> time_parse(lua_State* L) {
  auto text = text_argument(L, 1);
  if (!text) return std::unexpected(text.error());
  auto format = text_argument(L, 2);
  if (!format) return std::unexpected(format.error());
  return push_instant(L, parse_with_format(*text, *format));
}

errors::Result<int> strftime_in(lua_State* L, Zone zone) {
  auto format = text_argument(L, 1);
  if (!format) return std::unexpected(format.error());
  auto text = format_time(now(), zone, *format);
  if (!text) return std::unexpected(text.error());
  // The length is passed explicitly, so a zero byte copied from the format does not end the text
  // early.
  lua_pushlstring(L, text->data(), text->size());
  return 1;
}

errors::Result<int> strftime_local(lua_State* L) { return strftime_in(L, Zone::Local); }

errors::Result<int> strftime_utc(lua_State* L) { return strftime_in(L, Zone::Utc); }

// Returns a wait object together with the function that gives the results afterwards, here none.
// The argument is converted first, so a bad one fails before a timer exists.
errors::Result<lua_support::AsyncCall> start_sleep(lua_State* L) {
  auto milliseconds = milliseconds_argument(L, 1);
  if (!milliseconds) return std::unexpected(milliseconds.error());
  auto wait = std::make_shared<lua_support::AsyncWait>();
  auto finish = [](lua_State*) -> errors::Result<int> { return 0; };
  // A zero sleep is complete at once and returns before the check below, so it does not depend on
  // the caller being able to wait.
  if (*milliseconds == 0) {
    wait->complete();
    return lua_support::AsyncCall{wait, finish};
  }
  // No timer starts for a caller that could not wait for it.
  if (auto may_wait = lua_support::check_may_wait(L); !may_wait) {
    return std::unexpected(may_wait.error());
  }
  complete_at(sleep_deadline(SleepClock::now(), *milliseconds), wait);
  return lua_support::AsyncCall{wait, finish};
}

// Expects the target table on top of the stack; the pushed function moves it to -2, and setfield
// pops the function again.
void set_function(lua_State* L, const char* name, lua_CFunction function) {
  lua_pushcfunction(L, function);
  lua_setfield(L, -2, name);
}

}  // namespace

// Fills the time table first and then the corvane table, each of which must be on top while
// set_function runs. A failing step returns its error at once, leaving the functions set before it
// in place.
errors::Result<void> register_module(lua_State* L) {
  lua_support::StackGuard guard(L);
  if (auto time = lua_support::get_or_create_sub_module(L, "time"); !time) return time;
  set_function(L, "now", lua_support::lua_function<time_now>);
  set_function(L, "parse_rfc3339", lua_support::lua_function<time_parse_rfc3339>);
  set_function(L, "parse", lua_support::lua_function<time_parse>);
  set_function(L, "call_after", lua_support::lua_function<call_after>);
  // Removes the time table, so that the next step does not find it on top of the stack.
  lua_pop(L, 1);
  if (auto scheduled = register_scheduled_callbacks(L); !scheduled) return scheduled;
  if (auto module = lua_support::get_or_create_module(L, "corvane"); !module) return module;
  set_function(L, "sleep_ms", lua_support::async_lua_function<start_sleep>);
  set_function(L, "strftime", lua_support::lua_function<strftime_local>);
  set_function(L, "strftime_utc", lua_support::lua_function<strftime_utc>);
  return {};
}

}  // namespace lua_api::time_funcs
