#pragma once

// A readable rendering of any Lua value, for messages and logs. Tables that
// contain themselves print "table: 0x..." where they recur; userdata with
// __corvane_to_dynamic print as the value that function describes.
//
//   LuaValuePrinter(L, -1).render(PrintForm::Pretty)
//
// Nothing parses this text back.

#include <string>

#include "lua-support/lua-state.h"

namespace lua_support {

enum class PrintForm {
  Compact,  // lists and maps on one line
  Pretty,   // one entry a line, four spaces per level
};

class LuaValuePrinter {
 public:
  // Starts a new rendering of the value at `index`; the value must stay on
  // the stack while render runs.
  LuaValuePrinter(lua_State* L, int index) : L_(L), index_(lua_absindex(L, index)) {}

  std::string render(PrintForm form) const;

 private:
  lua_State* L_;
  int index_;
};

}  // namespace lua_support
