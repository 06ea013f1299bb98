// Lua string literals and the Lua expressions of actions.

#include "gui/listings/lua-literals.h"

#include <gtest/gtest.h>

namespace gui::listings {
namespace {

namespace dv = dynamic_value;

TEST(LuaStringLiteral, EscapesAllButLettersDigitsAndPunctuation) {
  struct Case {
    std::string text;
    std::string literal;
  };
  const Case cases[] = {
      {"Space", "'Space'"},
      {" ", "'\\u{20}'"},
      {"phys:A", "'phys:A'"},
      {"a'b\"c\\d", "'a\\'b\\\"c\\\\d'"},
      {"\a\b\t\n\v\f\r", "'\\a\\b\\t\\n\\v\\f\\r'"},
      {"\x1b", "'\\u{1b}'"},
      {"\x7f", "'\\u{7f}'"},
      {"\xc3\xa9\xe4\xb8\xad\xd9\xa3", "'\xc3\xa9\xe4\xb8\xad\xd9\xa3'"},  // é 中 ٣
      {"\xe2\x86\x90", "'\\u{2190}'"},                                     // ← is a symbol
      {"\xc2\xa0", "'\\u{a0}'"},
      {"", "''"},
  };
  for (const auto& c : cases) EXPECT_EQ(lua_string_literal(c.text), c.literal) << c.text;
}

dv::Value object(std::initializer_list<std::pair<dv::Value, dv::Value>> entries) {
  return dv::Value(dv::Object(entries));
}

TEST(LuaActionExpression, TopLevelAndNestedForms) {
  struct Case {
    dv::Value value;
    std::string text;
  };
  const Case cases[] = {
      {dv::Value(std::string("Nop")), "act.Nop"},
      {object({{dv::Value(std::string("ActivateTabRelative")), dv::Value(std::int64_t{-1})}}),
       "act.ActivateTabRelative(-1)"},
      {object({{dv::Value(std::string("ActivateTab")), dv::Value(std::uint64_t{0})}}),
       "act.ActivateTab(0)"},
      {object({{dv::Value(std::string("EmitEvent")), dv::Value(std::string("my-event"))}}),
       "act.EmitEvent 'my-event'"},
      {object({{dv::Value(std::string("SetPaneZoomState")), dv::Value(true)}}),
       "act.SetPaneZoomState(true)"},
      {object({{dv::Value(std::string("ScrollByPage")), dv::Value(-0.5)}}),
       "act.ScrollByPage(-0.5)"},
      {object({{dv::Value(std::string("ScrollByPage")), dv::Value(1.0)}}), "act.ScrollByPage(1)"},
      {object(
           {{dv::Value(std::string("AdjustPaneSize")),
             dv::Value(dv::Array{{dv::Value(std::string("Left")), dv::Value(std::uint64_t{5})}})}}),
       "act.AdjustPaneSize{ 'Left', 5 }"},
      {object({{dv::Value(std::string("SplitVertical")),
                object({{dv::Value(std::string("domain")),
                         dv::Value(std::string("CurrentPaneDomain"))},
                        {dv::Value(std::string("args")), dv::Value()},
                        {dv::Value(std::string("set_environment_variables")), object({})},
                        {dv::Value(std::string("position")),
                         object({{dv::Value(std::string("x")), dv::Value(std::int64_t{3})}})},
                        {dv::Value(std::string("flag")), dv::Value(false)}})}}),
       "act.SplitVertical{ domain =  'CurrentPaneDomain', flag = false, position = { x = (3) } }"},
  };
  for (const auto& c : cases) EXPECT_EQ(lua_action_expression(c.value, true), c.text);
  EXPECT_EQ(lua_action_expression(dv::Value(std::string("Nop")), false), "'Nop'");
  EXPECT_EQ(lua_action_expression(dv::Value(), false), "nil");
  EXPECT_EQ(lua_action_expression(object({}), false), "{  }");
}

}  // namespace
}  // namespace gui::listings
