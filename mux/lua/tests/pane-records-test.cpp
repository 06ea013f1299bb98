// Pane records as scripts see them: exactly these keys, of these kinds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lua-support/lua-state.h"
#include "mux/lua/pane-records.h"
#include "test-support/lua-chunk.h"

namespace mux {
namespace {

// "key=type:value" for every field of the table on top of the stack,
// sorted by key.
std::vector<std::string> fields(lua_State* L) {
  // Setting the global pops the table, so the chunk below can read it by name and the stack is
  // left as it was before the push.
  lua_setglobal(L, "record");
  // math.type tells integers from floats and gives nil for other values, where type steps in. The
  // order of pairs is unspecified, hence the sort.
  EXPECT_TRUE(test_support::run_lua_chunk(L, R"(
    local out = {}
    for k, v in pairs(record) do
      local kind = math.type(v) or type(v)
      out[#out + 1] = k .. "=" .. kind .. ":" .. tostring(v)
    end
    table.sort(out)
    return table.concat(out, " ")
  )", 1));
  // Copied before the pop, because the pointer is only sure to be valid while the string is on the
  // stack.
  std::string joined = lua_tostring(L, -1);
  lua_pop(L, 1);
  std::vector<std::string> out;
  std::size_t start = 0;
  // Splits at single spaces, which works as long as no value contains one. For "a b" the starts
  // are 0 and 2; the last piece ends at size 3, and start 4 ends the loop.
  while (start <= joined.size()) {
    std::size_t end = joined.find(' ', start);
    if (end == std::string::npos) end = joined.size();
    out.push_back(joined.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

TEST(PaneRecordsTest, TheCursorPositionHasFourKeys) {
  auto state = lua_support::LuaState::create();
  ASSERT_TRUE(state.has_value());
  lua_State* L = (*state)->get();
  // A negative row shows that y keeps its sign on the way into Lua.
  StableCursorPosition cursor{3, -7, surface::CursorShape::BlinkingBar,
                              surface::CursorVisibility::Hidden};
  ASSERT_TRUE(push_cursor_position(L, cursor).has_value());
  EXPECT_THAT(fields(L), ::testing::ElementsAre("shape=string:BlinkingBar",
                                                "visibility=string:Hidden", "x=integer:3",
                                                "y=integer:-7"));
}

TEST(PaneRecordsTest, TheDimensionsHaveNineKeysAndReverseVideoIsABoolean) {
  auto state = lua_support::LuaState::create();
  ASSERT_TRUE(state.has_value());
  lua_State* L = (*state)->get();
  // All eight numbers differ, so two fields swapped in the conversion would show up in the list
  // below.
  RenderableDimensions d{80, 24, 1000, 976, -5, 96, 800, 480, true};
  ASSERT_TRUE(push_dimensions(L, d).has_value());
  EXPECT_THAT(fields(L),
              ::testing::ElementsAre("cols=integer:80", "dpi=integer:96",
                                     "physical_top=integer:976", "pixel_height=integer:480",
                                     "pixel_width=integer:800", "reverse_video=boolean:true",
                                     "scrollback_rows=integer:1000", "scrollback_top=integer:-5",
                                     "viewport_rows=integer:24"));
  // Lua reports signed and unsigned values alike as integer, so the kinds can only be told apart
  // on the dynamic value.
  auto value = dimensions_to_dynamic(d);
  EXPECT_EQ(value.as_object()->get_by_str("physical_top")->kind(), dynamic_value::Value::Kind::I64);
  EXPECT_EQ(value.as_object()->get_by_str("cols")->kind(), dynamic_value::Value::Kind::U64);
}

}  // namespace
}  // namespace mux
