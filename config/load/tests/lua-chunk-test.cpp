// Configuration chunks: named positions in errors, the first result, and
// calls that wait, such as running a program.

#include "config/load/lua-chunk.h"

#include <gtest/gtest.h>

#include "lua-api/spawn-funcs/spawn-funcs.h"

namespace config::load {
namespace {

// Every test gets a fresh Lua state with the spawn functions registered, which is what lets a
// chunk call run_child_process through require('corvane').
class LuaChunkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = lua_support::LuaState::create();
    ASSERT_TRUE(created);
    lua_ = *created;
    // The raw pointer is usable only as long as lua_ keeps the state alive.
    L = lua_->get();
    ASSERT_TRUE(lua_api::spawn_funcs::register_module(L));
  }

  lua_support::LuaContext lua_;
  lua_State* L = nullptr;
};

TEST_F(LuaChunkTest, AChunkMayWaitForAProgram) {
  lua_support::StackGuard guard(L);
  auto ran = run_chunk(L, R"(
    local ok, out = require('corvane').run_child_process { 'printf', 'from %s', 'printf' }
    return { ok = ok, text = out }
  )", "@tondrel-tty.lua");
  ASSERT_TRUE(ran) << ran.error().to_string();
  // The chunk's table is on top of the stack. Pushing this field moves it from -1 to -2, hence the
  // different index for the next field.
  lua_getfield(L, -1, "text");
  EXPECT_STREQ(lua_tostring(L, -1), "from printf");
  lua_getfield(L, -2, "ok");
  EXPECT_TRUE(lua_toboolean(L, -1));
}

// A failed chunk must leave the stack at its former height, whether it failed in compiling or in
// running. The leading "@" tells Lua that the rest is a file name, so it is absent from the
// messages.
TEST_F(LuaChunkTest, FailuresNameTheChunkAndLeaveNothing) {
  const int top = lua_gettop(L);
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"error('broken')", "tondrel-tty.lua:1: broken"},
      {"local x = ", "tondrel-tty.lua:1: unexpected symbol near <eof>"},
      {"require('corvane').run_child_process { 'tondrel-no-such-program-anywhere' }",
       "No such file or directory (os error 2)"},
  };
  for (const Case& c : cases) {
    auto ran = run_chunk(L, c.text, "@tondrel-tty.lua");
    ASSERT_FALSE(ran) << c.text;
    EXPECT_EQ(ran.error().to_string(), c.expected) << c.text;
    EXPECT_EQ(lua_gettop(L), top) << c.text;
  }
  // A chunk that returns nothing still leaves one nil, so callers can count on one result to pop.
  ASSERT_TRUE(run_chunk(L, "", "=empty"));
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
}

}  // namespace
}  // namespace config::load
