#include "gui/overlay/repl-eval.h"

#include "executor/promise/promise.h"
#include "lua-support/async-function.h"
#include "lua-support/time-budget.h"
#include "lua-support/value-printer.h"

namespace gui::overlay {

namespace {

// The compiler's message for input that ended too early names the end of
// the chunk as the offending token.
bool is_incomplete(std::string_view message) {
  return message.ends_with("<eof>") || message.ends_with("'<eof>'");
}

std::string error_text(lua_State* L) {
  std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1)
                                            : lua_support::LuaValuePrinter(L, -1).render(
                                                  lua_support::PrintForm::Compact);
  lua_pop(L, 1);
  return is_incomplete(message) ? "..." : message;
}

// Compiles the line as "return <line>;", else as it stands, leaving the
// chunk on the stack; the message of the second failure otherwise.
std::optional<std::string> load_line(lua_State* L, std::string_view line, const char* name) {
  const std::string as_expression = "return " + std::string(line) + ";";
  if (luaL_loadbuffer(L, as_expression.data(), as_expression.size(), name) == LUA_OK) {
    return std::nullopt;
  }
  lua_pop(L, 1);
  if (luaL_loadbuffer(L, line.data(), line.size(), name) == LUA_OK) return std::nullopt;
  return error_text(L);
}

}  // namespace

std::optional<std::string> check_repl_line(lua_State* L, std::string_view line) {
  const int top = lua_gettop(L);
  auto failed = load_line(L, line, "=repl");
  lua_settop(L, top);
  return failed;
}

executor::Task<std::string> evaluate_repl_line(lua_support::LuaContext lua, std::string line) {
  lua_State* L = lua->get();
  if (auto failed = check_repl_line(L, line)) co_return *failed;
  lua_State* co = lua_newthread(L);
  // Anchored in the registry while the task waits.
  const int anchor = luaL_ref(L, LUA_REGISTRYINDEX);
  const auto release = [&] { luaL_unref(L, LUA_REGISTRYINDEX, anchor); };
  if (auto failed = load_line(co, line, "repl")) {
    release();
    co_return *failed;
  }
  (void)lua_support::take_pending_wait(L);
  for (;;) {
    int count = 0;
    const int status = [&] {
      const auto budget = lua_support::main_thread_time_budget(co, "the line typed at the prompt");
      return lua_resume(co, L, 0, &count);
    }();
    if (status == LUA_YIELD) {
      lua_pop(co, count);
      auto wait = lua_support::take_pending_wait(L);
      if (!wait) {
        release();
        co_return "attempt to yield from outside a coroutine";
      }
      executor::Promise<bool> done;
      auto future = done.get_future();
      wait->on_complete([done]() mutable { done.result(true); });
      co_await future;
      continue;
    }
    std::string reply;
    if (status == LUA_OK) {
      reply = count > 0 ? lua_support::LuaValuePrinter(co, -count).render(lua_support::PrintForm::Pretty)
                        : "nil";
    } else {
      reply = error_text(co);
    }
    release();
    co_return reply;
  }
}

}  // namespace gui::overlay
