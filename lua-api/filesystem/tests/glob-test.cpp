// corvane.glob over real directory trees, the pattern language and its
// errors, and the path order of the results.

#include <sys/stat.h>

#include "lua-api/filesystem/glob-pattern.h"
#include "lua-api/filesystem/glob-search.h"
#include "lua-api/filesystem/tests/filesystem-test-context.h"

namespace lua_api::filesystem {
namespace {

using GlobTest = FilesystemTest;
using Paths = std::vector<std::string>;

std::string glob_in(const std::string& pattern, const std::string& dir) {
  return "corvane.glob(" + lua_literal(pattern) + ", " + lua_literal(dir) + ")";
}

TEST_F(GlobTest, MatchesNamesInTheSearchDirectoryInPathOrder) {
  for (const std::string name : {"b.lua", "a.lua", "c.txt"}) dir_.file(name, "");
  EXPECT_EQ(call(glob_in("*.lua", path())), (Paths{"a.lua", "b.lua"}));
  EXPECT_EQ(call(glob_in("*.lua", path() + "/")), (Paths{"a.lua", "b.lua"}));
}

TEST_F(GlobTest, TheSearchDirectoryMayBeRelativeOrAbsentAndResultsStayRelative) {
  for (const std::string name : {"top.lua", "sub/in.lua", "sub/in.txt"}) dir_.file(name, "");
  WorkingDirectory cwd(dir_.path());
  const std::pair<std::string, Paths> cases[] = {
      {"corvane.glob('*.lua')", {"top.lua"}},
      {"corvane.glob('*.lua', nil)", {"top.lua"}},
      {"corvane.glob('*/*.lua')", {"sub/in.lua"}},
      {"corvane.glob('*.lua', 'sub')", {"in.lua"}},
      {"corvane.glob('*.lua', './sub/')", {"in.lua"}},
      {"corvane.glob('../*.lua', 'sub')", {"../top.lua"}},
      {"corvane.glob('sub/in.txt')", {"sub/in.txt"}},
      {"corvane.glob('sub/none.txt')", {}},
  };
  for (const auto& [expression, paths] : cases) EXPECT_EQ(call(expression), paths) << expression;
}

TEST_F(GlobTest, AnAbsolutePatternGivesAbsolutePaths) {
  for (const std::string name : {"a.lua", "b.txt"}) dir_.file(name, "");
  EXPECT_EQ(call(glob_in(path() + "/*.lua", "/elsewhere")), Paths{path("a.lua")});
}

TEST_F(GlobTest, DoubleStarFindsEveryDepth) {
  for (const std::string name : {"x.lua", "sub/y.lua", "sub/deeper/z.lua", "sub/deeper/z.txt",
                                 ".hidden/h.lua", "sub/.w.lua", "other.txt"}) {
    dir_.file(name, "");
  }
  std::filesystem::create_directory_symlink(path("sub"), path("link"));
  const std::pair<std::string, Paths> cases[] = {
      {"**/*.lua", {"sub/deeper/z.lua", "sub/y.lua", "x.lua"}},
      {"sub/**/*.lua", {"sub/deeper/z.lua", "sub/y.lua"}},
      {"**/deeper/*", {"sub/deeper/z.lua", "sub/deeper/z.txt"}},
      {"**", {"sub", "sub/deeper"}},
      {"**/.*", {".hidden", "sub/.w.lua"}},
      {".hidden/*", {".hidden/h.lua"}},
      {"link/*.lua", {"link/y.lua"}},
  };
  for (const auto& [pattern, paths] : cases) {
    EXPECT_EQ(call(glob_in(pattern, path())), paths) << pattern;
  }
}

TEST_F(GlobTest, ThePatternLanguage) {
  for (const std::string name : {"a.lua", "b.lua", "c.lua", "ab.txt", "a.txt", "*.txt", ".dot",
                                 "x,y", "new\nline", "été.md", "{a}"}) {
    dir_.file(name, "");
  }
  const std::pair<std::string, Paths> cases[] = {
      {"?.lua", {"a.lua", "b.lua", "c.lua"}},
      {"??.txt", {"ab.txt"}},
      {"[ab].lua", {"a.lua", "b.lua"}},
      {"[!a].lua", {"b.lua", "c.lua"}},
      {"[^ab].lua", {"c.lua"}},
      {"[a-b]*", {"a.lua", "a.txt", "ab.txt", "b.lua"}},
      {"{a,c}.lua", {"a.lua", "c.lua"}},
      {"a{.lua,b.txt}", {"a.lua", "ab.txt"}},
      {"\\*.txt", {"*.txt"}},
      {"\\**", {"*.txt"}},
      {"x,y", {"x,y"}},
      {"*,*", {"x,y"}},
      {"{a}", {}},
      {"\\{a\\}", {"{a}"}},
      {"*",
       {"*.txt", "a.lua", "a.txt", "ab.txt", "b.lua", "c.lua", "new\nline", "x,y", "{a}",
        "été.md"}},
      {".*", {".dot"}},
      {"\\.d*", {".dot"}},
      {"new?line", {"new\nline"}},
      {"?t?.md", {"été.md"}},
      {"none*", {}},
  };
  for (const auto& [pattern, paths] : cases) {
    EXPECT_EQ(call(glob_in(pattern, path())), paths) << pattern;
  }
}

TEST_F(GlobTest, BadPatternsFail) {
  const std::pair<std::string, std::string> cases[] = {
      {"[abc", "missing closing class"},
      {"dir/x[", "missing closing class"},
      {"{a,b", "missing closing alternative"},
      {"{a,{b}}", "cannot start an alternative inside an alternative"},
      {"[z-a]", "error compiling regex: \\A(?!\\.)[z-a]\\z: range out of order in character class"},
  };
  for (const auto& [pattern, message] : cases) {
    EXPECT_EQ(call(glob_in(pattern, path())), std::unexpected(message)) << pattern;
  }
}

TEST_F(GlobTest, MissingDirectoriesGiveNothing) {
  EXPECT_EQ(call(glob_in("*.lua", path("missing"))), Paths{});
  EXPECT_EQ(call(glob_in("*.lua", dir_.file("plain", ""))), Paths{});
  EXPECT_EQ(call(glob_in("missing/*.lua", path())), Paths{});
}

TEST_F(GlobTest, UnreadableDirectoriesAreSkipped) {
  if (running_as_root()) return rerun_as_nobody();
  dir_.file("open/a.lua", "");
  dir_.file("locked/b.lua", "");
  ::chmod(path("locked").c_str(), 0);
  EXPECT_EQ(call(glob_in("*/*.lua", path())), Paths{"open/a.lua"});
  ::chmod(path("locked").c_str(), 0700);
}

TEST_F(GlobTest, AMatchThatIsNotUtf8FailsTheCall) {
  dir_.file("good.lua", "");
  dir_.file("bad\xff.lua", "");
  EXPECT_EQ(call(glob_in("*.lua", path())),
            std::unexpected(std::string("path entry bad\uFFFD.lua is not representable as utf8")));
  EXPECT_EQ(call(glob_in("good*", path())), Paths{"good.lua"});
}

TEST_F(GlobTest, ArgumentsAreText) {
  const std::pair<std::string, std::string> cases[] = {
      {"corvane.glob()",
       "bad argument #1: error converting Lua nil to String (expected string or number)"},
      {"corvane.glob('*', {})",
       "bad argument #2: error converting Lua table to String (expected string or number)"},
      {"corvane.glob('\\xc3')",
       "bad argument #1: error converting Lua string to String (incomplete utf-8 byte sequence "
       "from index 0)"},
      {"corvane.glob('*\\0')", "bad argument #1: path contains a nul byte"},
      {"corvane.glob('*', '/\\0/etc')", "bad argument #2: path contains a nul byte"},
  };
  for (const auto& [expression, message] : cases) {
    EXPECT_EQ(call(expression), std::unexpected(message)) << expression;
  }
}

TEST(PathOrderTest, ComparesComponentByComponent) {
  const std::pair<std::string, std::string> ordered[] = {
      {"a/b", "a-b"}, {"a", "a/b"},      {"a", "ab"},       {"a/z", "ab"},
      {"A", "a"},     {"a/b/c", "a/bc"}, {"z", "\xc3\xa9"},
  };
  for (const auto& [first, second] : ordered) {
    EXPECT_TRUE(path_less(first, second)) << first << " < " << second;
    EXPECT_FALSE(path_less(second, first)) << second << " > " << first;
  }
  EXPECT_FALSE(path_less("same/path", "same/path"));
}

TEST(GlobPatternTest, SplitsIntoComponents) {
  auto pattern = GlobPattern::compile("/a//**/b\\*c/*.lua/");
  ASSERT_TRUE(pattern);
  EXPECT_TRUE(pattern->absolute());
  const auto& components = pattern->components();
  ASSERT_EQ(components.size(), 4u);
  EXPECT_EQ(components[0].kind(), GlobComponent::Kind::Literal);
  EXPECT_EQ(components[0].name(), "a");
  EXPECT_EQ(components[1].kind(), GlobComponent::Kind::AnyDepth);
  EXPECT_EQ(components[2].kind(), GlobComponent::Kind::Literal);
  EXPECT_EQ(components[2].name(), "b*c");
  EXPECT_EQ(components[3].kind(), GlobComponent::Kind::Wildcard);
  EXPECT_TRUE(components[3].matches("x.lua"));
  EXPECT_FALSE(components[3].matches("x.lua.bak"));
  EXPECT_TRUE(components[3].matches("\xff.lua"));
}

}  // namespace
}  // namespace lua_api::filesystem
