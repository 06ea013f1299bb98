// corvane.read_dir over real directories: the joined paths in the system's
// order, every kind of entry, the failures of the system and of names that
// are not UTF-8, and the arguments.

#include <sys/stat.h>

#include <algorithm>

#include "lua-api/filesystem/tests/filesystem-test-context.h"

namespace lua_api::filesystem {
namespace {

using ReadDirTest = FilesystemTest;
using Paths = std::vector<std::string>;

// The names in the order the system lists them.
Paths system_order(const std::string& dir) {
  Paths names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

Paths prefixed(const std::string& prefix, const Paths& names) {
  Paths paths;
  for (const std::string& name : names) paths.push_back(prefix + name);
  return paths;
}

TEST_F(ReadDirTest, ListsEveryEntryJoinedToTheGivenPath) {
  dir_.file("x/a", "1");
  dir_.file("x/b", "2");
  dir_.file("x/sub/deeper", "not listed");
  std::filesystem::create_symlink("a", path("x/link"));
  std::filesystem::create_symlink("missing", path("x/dangling"));
  const Paths names = system_order(path("x"));
  ASSERT_EQ(names.size(), 5u);

  EXPECT_EQ(call("corvane.read_dir(" + lua_literal(path("x")) + ")"),
            prefixed(path("x") + "/", names));
  EXPECT_EQ(call("corvane.read_dir(" + lua_literal(path("x") + "/") + ")"),
            prefixed(path("x") + "/", names));
  WorkingDirectory cwd(dir_.path());
  EXPECT_EQ(call("corvane.read_dir('x')"), prefixed("x/", names));
  EXPECT_EQ(call("corvane.read_dir('./x/')"), prefixed("./x/", names));
}

TEST_F(ReadDirTest, NumbersAreTakenAsTheirText) {
  dir_.file("7/f", "");
  WorkingDirectory cwd(dir_.path());
  EXPECT_EQ(call("corvane.read_dir(7)"), Paths{"7/f"});
}

TEST_F(ReadDirTest, AnEmptyDirectoryGivesAnEmptyList) {
  EXPECT_EQ(call("corvane.read_dir(" + lua_literal(dir_.dir("empty")) + ")"), Paths{});
}

TEST_F(ReadDirTest, SystemFailuresNameTheErrorNumber) {
  const std::string file = dir_.file("plain", "text");
  const std::pair<std::string, std::string> cases[] = {
      {path("missing"), "No such file or directory (os error 2)"},
      {file, "Not a directory (os error 20)"},
      {"", "No such file or directory (os error 2)"},
  };
  for (const auto& [dir, message] : cases) {
    EXPECT_EQ(call("corvane.read_dir(" + lua_literal(dir) + ")"), std::unexpected(message)) << dir;
  }
}

TEST_F(ReadDirTest, AnUnreadableDirectoryFails) {
  if (running_as_root()) return rerun_as_nobody();
  const std::string locked = dir_.dir("locked");
  dir_.file("locked/inside", "");
  ::chmod(locked.c_str(), 0);
  EXPECT_EQ(call("corvane.read_dir(" + lua_literal(locked) + ")"),
            std::unexpected(std::string("Permission denied (os error 13)")));
  ::chmod(locked.c_str(), 0700);
}

TEST_F(ReadDirTest, ANameThatIsNotUtf8FailsTheWholeListing) {
  for (const std::string name : {"a", "b", "c", "d"}) dir_.file("mixed/" + name, "");
  dir_.file("mixed/bad\xff\xfe-name", "");
  const std::string mixed = path("mixed");
  EXPECT_EQ(call("corvane.read_dir(" + lua_literal(mixed) + ")"),
            std::unexpected("path entry " + mixed + "/bad\uFFFD\uFFFD-name" +
                            " is not representable as utf8"));
}

TEST_F(ReadDirTest, ArgumentsFailBeforeAnythingIsRead) {
  const std::pair<std::string, std::string> cases[] = {
      {"corvane.read_dir()",
       "bad argument #1: error converting Lua nil to String (expected string or number)"},
      {"corvane.read_dir({})",
       "bad argument #1: error converting Lua table to String (expected string or number)"},
      {"corvane.read_dir(true)",
       "bad argument #1: error converting Lua boolean to String (expected string or number)"},
      {"corvane.read_dir('/tmp/\\xff')",
       "bad argument #1: error converting Lua string to String (invalid utf-8 sequence of 1 "
       "bytes from index 5)"},
      {"corvane.read_dir('.\\0/etc')", "bad argument #1: path contains a nul byte"},
  };
  for (const auto& [expression, message] : cases) {
    EXPECT_EQ(call(expression), std::unexpected(message)) << expression;
  }
}

TEST_F(ReadDirTest, FailuresAreCaughtByPcallAndExtraArgumentsIgnored) {
  dir_.file("one/f", "");
  const std::string chunk =
      "local ok, err = pcall(corvane.read_dir, " + lua_literal(path("missing")) + ")\n" +
      "local listed = corvane.read_dir(" + lua_literal(path("one")) + ", 'ignored', {})\n" +
      "return tostring(ok) .. ' ' .. err .. ' ' .. #listed";
  lua_support::StackGuard guard(L);
  auto ran = test_support::run_lua_coroutine(L, chunk, 1);
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_STREQ(lua_tostring(L, -1), "false No such file or directory (os error 2) 1");
}

TEST_F(ReadDirTest, OutsideACoroutineTheCallCannotWait) {
  auto ran = test_support::run_lua_chunk(L, "corvane.read_dir('.')");
  EXPECT_EQ(ran, std::unexpected(std::string("attempt to yield from outside a coroutine")));
}

TEST_F(ReadDirTest, ManyEntriesComeBackComplete) {
  for (int i = 0; i < 500; ++i) dir_.file("many/f" + std::to_string(i), "");
  auto listed = call("corvane.read_dir(" + lua_literal(path("many")) + ")");
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_EQ(*listed, prefixed(path("many") + "/", system_order(path("many"))));
}

}  // namespace
}  // namespace lua_api::filesystem
