#include "gui/overlay/repl-eval.h"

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

std::string evaluate_repl_line(lua_State* L, std::string_view line) {
  const int top = lua_gettop(L);
  if (auto failed = check_repl_line(L, line)) return *failed;
  if (auto failed = load_line(L, line, "repl")) {
    lua_settop(L, top);
    return *failed;
  }
  if (lua_pcall(L, 0, 1, 0) != LUA_OK) {
    std::string message = error_text(L);
    lua_settop(L, top);
    return message;
  }
  std::string reply = lua_support::LuaValuePrinter(L, -1).render(lua_support::PrintForm::Pretty);
  lua_settop(L, top);
  return reply;
}

}  // namespace gui::overlay
