#pragma once

// The time that Lua may run where something waits for it: a handler on the
// main thread, or a configuration's top level that a reload waits on. Lua
// still running at the deadline is stopped with an error naming what ran:
//
//   "event handler 'my-event' ran longer than 5 s and was stopped"
//
// A count hook checks the deadline; Lua code cannot catch the stop for good,
// as every later check raises it again until the budget ends. Time spent
// blocked in call_blocking is not counted.
//
//   lua_support::LuaTimeBudget budget(L, "event handler 'my-event'");
//   ...run Lua on L...

#include <chrono>
#include <optional>
#include <string>

#include <lua.hpp>

namespace lua_support {

// Five seconds unless a test chose another.
std::chrono::milliseconds lua_time_budget();
void set_lua_time_budget(std::chrono::milliseconds budget);

// Arms the budget for Lua run on this thread on `L` and the coroutines made
// from it, until the object goes. Inside another budget of this thread the
// outer deadline and name hold.
class LuaTimeBudget {
 public:
  LuaTimeBudget(lua_State* L, std::string what);
  ~LuaTimeBudget();
  LuaTimeBudget(const LuaTimeBudget&) = delete;
  LuaTimeBudget& operator=(const LuaTimeBudget&) = delete;

 private:
  lua_State* L_;
  bool hooked_ = false;
  bool armed_ = false;
};

// A budget on the main thread, which waits on its Lua; none elsewhere.
std::optional<LuaTimeBudget> main_thread_time_budget(lua_State* L, std::string what);

// Moves this thread's deadline on by `paused`, for time spent waiting on
// something other than Lua.
void extend_lua_time_budget(std::chrono::steady_clock::duration paused);

}  // namespace lua_support
