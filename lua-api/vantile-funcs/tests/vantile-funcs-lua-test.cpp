// The module from Lua: its fields, the text functions with their argument
// conversions, the permute functions' exact lists, and nerdfonts.

#include "lua-api/vantile-funcs/vantile-funcs.h"

#include <string>

#include "lua-api/vantile-funcs/tests/module-fixture.h"

namespace lua_api::vantile_funcs {
namespace {

using VantileFuncsLuaTest = ModuleFixture;

// Exercises the registered module the way a script does. Most tests use the fixture, which
// requires corvane into a global; results are then compared either in C++, through eval and its
// tostring text, or inside Lua with assert, where tables and their identity matter. The setup test
// stands apart and builds its own state, because registration itself is what must fail there.
// Argument errors come back from eval as text starting with "error: ", so they are compared like
// any other result.
TEST_F(VantileFuncsLuaTest, SetsItsFieldsOnTheCorvaneModule) {
  // Only the start of the object's tostring text is matched, since Lua puts an address after the
  // type name.
  expect_lua(R"(
    for _, name in ipairs { 'format', 'column_width', 'pad_right', 'pad_left', 'truncate_right',
                            'truncate_left', 'permute_any_mods', 'permute_any_or_no_mods' } do
      assert(type(corvane[name]) == 'function', name)
    end
    assert(type(corvane.nerdfonts) == 'userdata')
    assert(tostring(corvane.nerdfonts):find('^vantile_funcs::NerdFonts: '), tostring(corvane.nerdfonts))
  )");
}

TEST(VantileFuncsSetupTest, FailsWhenTheModuleNameIsTaken) {
  auto lua = lua_support::LuaState::create();
  ASSERT_TRUE(lua);
  lua_State* L = (*lua)->get();
  // The name has to be taken before register_module runs, which the fixture would already have
  // called in SetUp.
  ASSERT_TRUE(test_support::run_lua_chunk(L, "package.loaded.corvane = 42"));
  auto registered = register_module(L);
  ASSERT_FALSE(registered);
  EXPECT_EQ(registered.error().to_string(),
            "cannot register module corvane as package.loaded.corvane is already set to a value "
            "of type integer");
  // A failed registration must leave nothing behind on the stack.
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(VantileFuncsLuaTest, MeasuresPadsAndCuts) {
  // A number given as text is measured as it prints: 12.5 has four characters and so four cells. A
  // width of 2.7 counts as 2 and adds one space to 'a'. Cutting two ideographs to 3 cells keeps
  // one of them, since the second would bring the total to 4. A huge width is fine for cutting,
  // which adds no spaces, so math.maxinteger works there.
  const std::pair<const char*, const char*> cases[] = {
      {"corvane.column_width('abc')", "3"},
      {"corvane.column_width('\u4e2d')", "2"},
      {"corvane.column_width('e\u0301')", "1"},
      {"corvane.column_width(12.5)", "4"},
      {"corvane.pad_left('ab', 5)", "   ab"},
      {"corvane.pad_right('ab', 5)", "ab   "},
      {"corvane.pad_right('abcdef', 3)", "abcdef"},
      {"corvane.pad_right('\u4e2d', 3)", "\u4e2d "},
      {"corvane.pad_left(7, 3)", "  7"},
      // Widths: numbers cut toward zero, and strings holding numbers.
      {"corvane.pad_right('a', 2.7)", "a "},
      {"corvane.pad_right('a', -0.5)", "a"},
      {"corvane.pad_right('a', ' 3 ')", "a  "},
      {"corvane.pad_right('a', '0x3')", "a  "},
      {"corvane.truncate_right('abcdef', 3)", "abc"},
      {"corvane.truncate_left('abcdef', 3)", "def"},
      {"corvane.truncate_right('abcdef', 0)", ""},
      {"corvane.truncate_left('abcdef', 0)", ""},
      {"corvane.truncate_right('\u4e2d\u6587', 3)", "\u4e2d"},
      {"corvane.truncate_left('\u4e2d\u6587', 3)", "\u6587"},
      {"corvane.truncate_right('e\u0301x', 1)", "e\u0301"},
      {"corvane.truncate_left('xe\u0301', 1)", "e\u0301"},
      {"corvane.truncate_right('abc', math.maxinteger)", "abc"},
  };
  for (const auto& [expression, expected] : cases)
    EXPECT_EQ(eval(expression), expected) << expression;
}

TEST_F(VantileFuncsLuaTest, RejectsBadTextAndWidthArguments) {
  const std::string bad = "error: bad argument #";
  // The number after # tells which argument failed. Both -1 and -1.0 are refused, though by
  // different branches, and the kind in the error shows which: integer or number. In Lua 2^64 is a
  // float, the first one past the limit, and 0/0 is NaN. The byte escapes are doubled so that Lua
  // produces the bad bytes; \xe4 opens a three-byte sequence that the string ends too early.
  const std::pair<const char*, std::string> cases[] = {
      {"corvane.column_width()",
       bad + "1: error converting Lua nil to String (expected string or number)"},
      {"corvane.column_width({})",
       bad + "1: error converting Lua table to String (expected string or number)"},
      {"corvane.truncate_left(true, 1)",
       bad + "1: error converting Lua boolean to String (expected string or number)"},
      {"corvane.column_width('\\xff')", bad + "1: error converting Lua string to UTF-8 text "
                                              "(invalid utf-8 sequence of 1 bytes from index 0)"},
      {"corvane.pad_left('a\\xe4', 3)", bad + "1: error converting Lua string to UTF-8 text "
                                              "(incomplete utf-8 byte sequence from index 1)"},
      {"corvane.pad_left('a')",
       bad +
           "2: error converting Lua nil to usize (expected number or string coercible to number)"},
      {"corvane.pad_right('a', 'wide')", bad + "2: error converting Lua string to usize (expected "
                                               "number or string coercible to number)"},
      {"corvane.truncate_right('a', {})", bad + "2: error converting Lua table to usize (expected "
                                                "number or string coercible to number)"},
      {"corvane.pad_left('a', -1)",
       bad + "2: error converting Lua integer to usize (out of range)"},
      {"corvane.pad_left('a', -1.0)",
       bad + "2: error converting Lua number to usize (out of range)"},
      {"corvane.pad_left('a', '-2')",
       bad + "2: error converting Lua string to usize (out of range)"},
      {"corvane.truncate_left('a', 2^64)",
       bad + "2: error converting Lua number to usize (out of range)"},
      {"corvane.truncate_left('a', 0/0)",
       bad + "2: error converting Lua number to usize (out of range)"},
      {"corvane.truncate_left('a', math.huge)",
       bad + "2: error converting Lua number to usize (out of range)"},
  };
  for (const auto& [expression, expected] : cases)
    EXPECT_EQ(eval(expression), expected) << expression;
}

TEST_F(VantileFuncsLuaTest, PermutesOverModifiers) {
  // Three modifiers give 2^3 = 8 sets, or 7 without the empty one. Each result is a new table
  // whose mods replaces the binding's own SUPER, and the copy is shallow: action stays the same
  // nested table in all of them. The binding passed in must keep its mods.
  expect_lua(R"(
    local function mods_of(list)
      local out = {}
      for i, t in ipairs(list) do out[i] = t.mods end
      return table.concat(out, ',')
    end
    local nested = { 'shared' }
    local binding = { key = 'a', mods = 'SUPER', action = nested }
    local any = corvane.permute_any_mods(binding)
    assert(#any == 7)
    assert(mods_of(any) == 'ALT,SHIFT,SHIFT|ALT,CTRL,ALT|CTRL,SHIFT|CTRL,SHIFT|ALT|CTRL', mods_of(any))
    for _, t in ipairs(any) do
      assert(t ~= binding and t.key == 'a' and t.action == nested)
    end
    assert(binding.mods == 'SUPER')

    local all = corvane.permute_any_or_no_mods({})
    assert(#all == 8)
    assert(mods_of(all) == 'NONE,ALT,SHIFT,SHIFT|ALT,CTRL,ALT|CTRL,SHIFT|CTRL,SHIFT|ALT|CTRL', mods_of(all))
    assert(all[1] ~= all[2])
  )");
  EXPECT_EQ(eval("corvane.permute_any_mods()"),
            "error: bad argument #1: error converting Lua nil to table (expected table)");
  EXPECT_EQ(eval("corvane.permute_any_or_no_mods('a')"),
            "error: bad argument #1: error converting Lua string to table (expected table)");
}

TEST_F(VantileFuncsLuaTest, LooksUpNerdFontGlyphs) {
  // The length of md_git is 4 because its code point lies above U+FFFF and takes four bytes in
  // UTF-8. A bad key is reported as argument 2, since __index receives the object itself as
  // argument 1.
  const std::pair<const char*, const char*> cases[] = {
      {"corvane.nerdfonts.pl_left_hard_divider", "\ue0b0"},
      {"corvane.nerdfonts['md_git']", "\U000F02A2"},
      {"#corvane.nerdfonts.md_git", "4"},
      {"corvane.nerdfonts.iec_power", "\u23fb"},
      {"corvane.nerdfonts.no_such_glyph", "nil"},
      {"corvane.nerdfonts[5]", "nil"},
      {"corvane.nerdfonts[{}]",
       "error: bad argument #2: error converting Lua table to String (expected string or number)"},
  };
  for (const auto& [expression, expected] : cases)
    EXPECT_EQ(eval(expression), expected) << expression;
}

}  // namespace
}  // namespace lua_api::vantile_funcs
