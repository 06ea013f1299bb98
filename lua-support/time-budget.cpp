// The deadline of this thread's budget and the hook that enforces it.

#include "lua-support/time-budget.h"

#include <atomic>
#include <utility>

#include <fmt/format.h>

#include "lua-support/main-thread.h"

namespace lua_support {
namespace {

// Instructions between two looks at the clock: a few microseconds of Lua.
constexpr int kCheckEvery = 4096;

std::atomic<std::chrono::milliseconds::rep> budget_ms{5000};

struct Deadline {
  bool armed = false;
  std::chrono::steady_clock::time_point at;
  // "{what} ran longer than {n} s and was stopped", made when armed: the
  // hook raises with longjmp and must own nothing then.
  std::string message;
};

thread_local Deadline deadline;

void check_deadline(lua_State* L, lua_Debug*) {
  if (!deadline.armed || std::chrono::steady_clock::now() < deadline.at) return;
  // From now on at every instruction, so that code which caught the stop
  // with pcall meets it again before it can loop back into the call.
  lua_sethook(L, check_deadline, LUA_MASKCOUNT, 1);
  luaL_error(L, "%s", deadline.message.c_str());
}

std::string seconds_text(std::chrono::milliseconds budget) {
  return fmt::format("{:g}", static_cast<double>(budget.count()) / 1000.0);
}

}  // namespace

std::chrono::milliseconds lua_time_budget() { return std::chrono::milliseconds(budget_ms.load()); }

void set_lua_time_budget(std::chrono::milliseconds budget) { budget_ms.store(budget.count()); }

LuaTimeBudget::LuaTimeBudget(lua_State* L, std::string what) : L_(L) {
  hooked_ = lua_gethook(L) != check_deadline;
  lua_sethook(L, check_deadline, LUA_MASKCOUNT, kCheckEvery);
  if (!deadline.armed) {
    const auto budget = lua_time_budget();
    deadline.at = std::chrono::steady_clock::now() + budget;
    deadline.message =
        fmt::format("{} ran longer than {} s and was stopped", what, seconds_text(budget));
    deadline.armed = true;
    armed_ = true;
  }
}

LuaTimeBudget::~LuaTimeBudget() {
  if (armed_) deadline.armed = false;
  if (hooked_) lua_sethook(L_, nullptr, 0, 0);
}

std::optional<LuaTimeBudget> main_thread_time_budget(lua_State* L, std::string what) {
  if (!is_lua_main_thread()) return std::nullopt;
  return std::optional<LuaTimeBudget>(std::in_place, L, std::move(what));
}

void extend_lua_time_budget(std::chrono::steady_clock::duration paused) {
  if (deadline.armed) deadline.at += paused;
}

}  // namespace lua_support
