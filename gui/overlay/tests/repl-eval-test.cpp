/*
 * Runs typed Lua lines through the evaluator, the check that comes before it, and the history
 * file. Each Lua test gets a fresh state from the fixture, and evaluation is awaited to its end,
 * so a reply can be compared as plain text. The history test needs no Lua and works in a temporary
 * directory.
 */
#include "gui/overlay/repl-eval.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "executor/schedule/block-on.h"
#include "gui/overlay/debug-overlay.h"
#include "test-support/temp-dir.h"

namespace gui::overlay {
namespace {

struct LuaFixture : ::testing::Test {
  // L is taken from lua, so lua must stay declared before L: members are initialised in
  // declaration order.
  LuaFixture() : lua(*lua_support::LuaState::create()), L(lua->get()) { luaL_openlibs(L); }
  std::string evaluate(std::string_view line) {
    return executor::block_on(evaluate_repl_line(lua, std::string(line)));
  }
  lua_support::LuaContext lua;
  lua_State* L;
};

using ReplEval = LuaFixture;

TEST_F(ReplEval, RepliesWithValuesAndErrorTexts) {
  struct Case {
    std::string_view line, reply;
  };
  // The cases share one state and run in order: "x = 5" leaves a global behind, which makes "x *
  // 2" reply 10.
  const Case cases[] = {
      {"1+1", "2"},
      {"x = 5", "nil"},
      {"x * 2", "10"},
      {"if true then", "..."},
      {"(1 +", "..."},
      {"1 +* 2", "repl:1: unexpected symbol near '1'"},
      {"error('boom')", "[string \"repl\"]:1: boom"},
  };
  for (const Case& c : cases) EXPECT_EQ(evaluate(c.line), c.reply) << c.line;
  EXPECT_EQ(lua_gettop(L), 0) << "the stack is left as found";
}

TEST_F(ReplEval, TheCheckAcceptsExpressionsAndStatements) {
  EXPECT_EQ(check_repl_line(L, "1+1"), std::nullopt);
  EXPECT_EQ(check_repl_line(L, "local a = 1"), std::nullopt);
  EXPECT_EQ(check_repl_line(L, "for i = 1, 2 do"), "...");
  EXPECT_EQ(check_repl_line(L, "1 +* 2"), "repl:1: unexpected symbol near '1'");
}

TEST(ReplHistory, LinesAreAppendedToAPrivateFile) {
  test_support::TempDir dir;
  const auto file = dir.path() / "repl-history";
  // Under umask 022 a file created with mode 0666 would end up 0644, so finding 0600 below shows
  // that the function restricts the mode itself. The umask belongs to the whole process, hence the
  // restore.
  const mode_t old = ::umask(022);
  EXPECT_TRUE(append_history_line(file, "1+1"));
  EXPECT_TRUE(append_history_line(file, "x = 1"));
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "1+1\nx = 1\n");
  // A link in its place is not followed.
  const auto target = dir.path() / "elsewhere";
  // The target does not exist, so opening through the link with creation allowed would make it
  // appear.
  std::filesystem::create_symlink(target, dir.path() / "linked");
  EXPECT_FALSE(append_history_line(dir.path() / "linked", "secret"));
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace gui::overlay
