// Event handler lists, emissions as coroutines, and `on` / `emit`.

#include "lua-support/events.h"

#include <fmt/format.h>

#include "lua-support/lua-error.h"
#include "lua-support/lua-function.h"
#include "lua-support/time-budget.h"

namespace lua_support {

namespace {

constexpr std::string_view kEventPrefix = "corvane-event-";
constexpr std::string_view kEmissionFlag = "corvane-is-event-emission";
constexpr std::string_view kCallbackCount = "corvane-user-callback-count";

std::string event_key(std::string_view name) { return fmt::format("{}{}", kEventPrefix, name); }

// What a stopped handler is called in its error.
std::string handler_label(std::string_view name) {
  if (name.starts_with("user-defined-")) return fmt::format("action callback '{}'", name);
  return fmt::format("event handler '{}'", name);
}

void mark_emission(lua_State* L) {
  lua_pushboolean(L, 1);
  set_registry_value(L, kEmissionFlag);
}

// The state of one emission lives in a Lua table, so that it survives the
// yields of the coroutine that runs `emit`: name, index of the next handler,
// the coroutine of the running handler, and (for `emit`) the arguments.
void push_emission_state(lua_State* L, std::string_view name) {
  lua_createtable(L, 0, 4);
  lua_pushlstring(L, name.data(), name.size());
  lua_setfield(L, -2, "name");
  lua_pushinteger(L, 1);
  lua_setfield(L, -2, "index");
}

enum class StepKind { Pending, Done, Failed };
struct Step {
  StepKind kind;
  bool result = true;
  std::string error;
};

// Runs the handlers of the emission whose state table is at `state` until the
// emission ends or a handler waits.
Step drive(lua_State* L, int state, const EventArgs& push_args) {
  StackGuard guard(L);
  if (!lua_checkstack(L, 8)) return {StepKind::Failed, false, "Lua stack overflow"};
  for (;;) {
    lua_getfield(L, state, "thread");
    lua_State* co = lua_tothread(L, -1);
    lua_pop(L, 1);
    int nargs = 0;
    if (co == nullptr) {
      lua_getfield(L, state, "name");
      std::size_t len = 0;
      const char* name = lua_tolstring(L, -1, &len);
      push_registry_value(L, event_key(std::string_view(name, len)));
      if (!lua_istable(L, -1)) return {StepKind::Done, true, {}};
      lua_getfield(L, state, "index");
      const lua_Integer index = lua_tointeger(L, -1);
      lua_pop(L, 1);
      if (lua_rawgeti(L, -1, index) == LUA_TNIL) return {StepKind::Done, true, {}};
      if (!lua_isfunction(L, -1)) {
        return {StepKind::Failed, false, conversion_error_text(kind_name(L, -1), "function")};
      }
      co = lua_newthread(L);
      lua_pushvalue(L, -1);
      lua_setfield(L, state, "thread");
      lua_pushvalue(L, -2);
      lua_xmove(L, co, 1);
      if (!lua_checkstack(co, 16)) return {StepKind::Failed, false, "Lua stack overflow"};
      nargs = push_args(co);
    }
    // A handler made before the caller's hook was set still keeps to it.
    if (lua_gethook(co) != lua_gethook(L)) {
      lua_sethook(co, lua_gethook(L), lua_gethookmask(L), lua_gethookcount(L));
    }
    int nresults = 0;
    const int status = lua_resume(co, L, nargs, &nresults);
    if (status == LUA_YIELD) {
      lua_pop(co, nresults);
      return {StepKind::Pending, true, {}};
    }
    if (status != LUA_OK) return {StepKind::Failed, false, pop_error_text(co)};
    const bool stop =
        nresults >= 1 && lua_isboolean(co, -nresults) && !lua_toboolean(co, -nresults);
    lua_pop(co, nresults);
    lua_pushnil(L);
    lua_setfield(L, state, "thread");
    lua_getfield(L, state, "index");
    lua_pushinteger(L, lua_tointeger(L, -1) + 1);
    lua_setfield(L, state, "index");
    lua_pop(L, 1);
    if (stop) return {StepKind::Done, false, {}};
  }
}

// Pushes the arguments kept in the state table of an `emit` call.
int push_stored_args(lua_State* L, int state, lua_State* co) {
  lua_getfield(L, state, "args");
  const auto count = static_cast<int>(lua_rawlen(L, -1));
  if (!lua_checkstack(co, count + 1)) {
    lua_pop(L, 1);
    return 0;
  }
  for (int i = 1; i <= count; ++i) {
    lua_rawgeti(L, -1, i);
    lua_xmove(L, co, 1);
  }
  lua_pop(L, 1);
  return count;
}

// Index 1 of the stack of an `emit` call holds its state table.
int emit_continue(lua_State* L, int, lua_KContext) {
  StepKind kind;
  bool result = false;
  {
    Step step = drive(L, 1, [L](lua_State* co) { return push_stored_args(L, 1, co); });
    kind = step.kind;
    result = step.result;
    if (kind == StepKind::Failed) lua_pushlstring(L, step.error.data(), step.error.size());
  }
  switch (kind) {
    case StepKind::Failed:
      return lua_error(L);
    case StepKind::Done:
      lua_pushboolean(L, result);
      return 1;
    case StepKind::Pending:
      break;
  }
  if (!lua_isyieldable(L)) {
    lua_pushliteral(L, "an event handler waited, but emit was not called from a coroutine");
    return lua_error(L);
  }
  return lua_yieldk(L, 0, 0, emit_continue);
}

int lua_emit(lua_State* L) {
  const int type = lua_type(L, 1);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) {
    {
      const std::string text =
          bad_argument(1, conversion_error(kind_name(L, 1), "String")).to_string();
      lua_pushlstring(L, text.data(), text.size());
    }
    return lua_error(L);
  }
  const int count = lua_gettop(L) - 1;
  luaL_checkstack(L, 4, nullptr);
  lua_createtable(L, count, 0);
  for (int i = 1; i <= count; ++i) {
    lua_pushvalue(L, i + 1);
    lua_rawseti(L, -2, i);
  }
  const int args = lua_gettop(L);
  lua_pushvalue(L, 1);
  std::size_t len = 0;
  const char* name = lua_tolstring(L, -1, &len);
  push_emission_state(L, std::string_view(name, len));
  lua_pushvalue(L, args);
  lua_setfield(L, -2, "args");
  lua_replace(L, 1);
  lua_settop(L, 1);
  mark_emission(L);
  return emit_continue(L, LUA_OK, 0);
}

errors::Result<int> lua_on(lua_State* L) {
  auto name = arg_text(L, 1);
  if (!name) return std::unexpected(name.error());
  if (!lua_isfunction(L, 2)) {
    return std::unexpected(bad_argument(2, conversion_error(kind_name(L, 2), "function")));
  }
  if (auto registered = register_event_handler(L, *name, 2); !registered) {
    return std::unexpected(registered.error());
  }
  return 0;
}

}  // namespace

errors::Result<void> register_event_handler(lua_State* L, std::string_view name,
                                            int handler_index) {
  if (auto room = ensure_stack(L, 4); !room) return room;
  handler_index = lua_absindex(L, handler_index);
  const std::string key = event_key(name);
  StackGuard guard(L);
  push_registry_value(L, key);
  if (lua_isnil(L, -1)) {
    lua_createtable(L, 1, 0);
    lua_pushvalue(L, handler_index);
    lua_rawseti(L, -2, 1);
    set_registry_value(L, key);
    return {};
  }
  if (!lua_istable(L, -1)) return errors::failf("registry key for {} has invalid type", key);
  lua_pushvalue(L, handler_index);
  lua_rawseti(L, -2, static_cast<lua_Integer>(lua_rawlen(L, -2)) + 1);
  return {};
}

errors::Result<std::string> register_user_callback(lua_State* L, int handler_index) {
  handler_index = lua_absindex(L, handler_index);
  push_registry_value(L, kCallbackCount);
  const auto count = static_cast<std::int32_t>(lua_tointeger(L, -1));
  lua_pop(L, 1);
  std::string name = fmt::format("user-defined-{}", count);
  lua_pushinteger(L, count + 1);
  set_registry_value(L, kCallbackCount);
  if (auto registered = register_event_handler(L, name, handler_index); !registered) {
    return std::unexpected(registered.error());
  }
  return name;
}

bool is_event_emission(lua_State* L) {
  push_registry_value(L, kEmissionFlag);
  const bool flag = lua_toboolean(L, -1);
  lua_pop(L, 1);
  return flag;
}

EventEmission::EventEmission(LuaContext context, int state_ref, EventArgs args)
    : context_(std::move(context)), state_ref_(state_ref), args_(std::move(args)) {}

EventEmission::EventEmission(EventEmission&& other) noexcept
    : context_(std::move(other.context_)),
      state_ref_(other.state_ref_),
      args_(std::move(other.args_)),
      outcome_(std::move(other.outcome_)) {
  other.state_ref_ = LUA_NOREF;
}

EventEmission::~EventEmission() {
  if (context_ && state_ref_ != LUA_NOREF) {
    luaL_unref(context_->get(), LUA_REGISTRYINDEX, state_ref_);
  }
}

std::optional<errors::Result<bool>> EventEmission::resume() {
  if (outcome_) return outcome_;
  lua_State* L = context_->get();
  lua_rawgeti(L, LUA_REGISTRYINDEX, state_ref_);
  Step step = [&] {
    lua_getfield(L, -1, "name");
    const auto budget =
        main_thread_time_budget(L, handler_label(lua_isstring(L, -1) ? lua_tostring(L, -1) : ""));
    lua_pop(L, 1);
    return drive(L, lua_gettop(L), args_);
  }();
  lua_pop(L, 1);
  switch (step.kind) {
    case StepKind::Pending:
      return std::nullopt;
    case StepKind::Done:
      outcome_ = step.result;
      break;
    case StepKind::Failed:
      outcome_ = errors::fail(std::move(step.error));
      break;
  }
  return outcome_;
}

EventEmission emit_event(LuaContext context, std::string_view name, EventArgs args) {
  lua_State* L = context->get();
  mark_emission(L);
  push_emission_state(L, name);
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  if (!args) args = [](lua_State*) { return 0; };
  return EventEmission(std::move(context), ref, std::move(args));
}

errors::Result<void> call_event_callback(lua_State* L, std::string_view name,
                                         const EventArgs& args) {
  if (auto room = ensure_stack(L, 4); !room) return room;
  const int top = lua_gettop(L);
  push_registry_value(L, event_key(name));
  if (!lua_istable(L, -1) || lua_rawgeti(L, -1, 1) == LUA_TNIL) {
    lua_settop(L, top);
    lua_pushnil(L);
    return {};
  }
  if (!lua_isfunction(L, -1)) {
    std::string text = conversion_error_text(kind_name(L, -1), "function");
    lua_settop(L, top);
    return errors::fail(std::move(text));
  }
  lua_remove(L, -2);
  const int nargs = args ? args(L) : 0;
  const auto budget = main_thread_time_budget(L, handler_label(name));
  if (auto called = call_protected(L, nargs, 1); !called) {
    lua_settop(L, top);
    return called;
  }
  return {};
}

void set_event_functions(lua_State* L, int module_index) {
  module_index = lua_absindex(L, module_index);
  lua_pushcfunction(L, lua_function<lua_on>);
  lua_setfield(L, module_index, "on");
  lua_pushcfunction(L, lua_emit);
  lua_setfield(L, module_index, "emit");
}

}  // namespace lua_support
