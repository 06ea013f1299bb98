// The watch list of a load: the script's directory (for its watched files)
// unless it is the home, the script, and what the script and its modules
// reported.

#include "config/watch/watch-list.h"

#include <gtest/gtest.h>

#include "lua-support/lua-state.h"

namespace config::watch {
namespace {

using Paths = std::vector<WatchPath>;

}  // namespace

// Stands outside the unnamed namespace because GoogleTest finds PrintTo through argument-dependent
// lookup, which searches config::watch, the namespace of WatchPath. Failed comparisons then show
// the path and its filter.
void PrintTo(const WatchPath& watched, std::ostream* out) {
  *out << watched.path << (watched.entries == EntryFilter::WatchedEntries ? " (watched entries)" : "");
}

namespace {

WatchPath directory(std::filesystem::path path) { return {std::move(path), EntryFilter::WatchedEntries}; }

struct ListCase {
  std::string name;
  std::optional<std::filesystem::path> file;
  Paths expected;
};

class WatchListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(WatchListTest, DirectoryThenFile) {
  // The null Lua context leaves out reported paths, so the result depends on the file name and the
  // home directory alone.
  EXPECT_EQ(build_watch_list(GetParam().file, nullptr, "/home/me"), GetParam().expected);
}

// A home script gets no directory entry, and neither does "t.lua", whose parent path is empty.
// Without a file name the list stays empty.
INSTANTIATE_TEST_SUITE_P(
    Files, WatchListTest,
    ::testing::Values(
        ListCase{"ConfigDirectory", "/home/me/.config/tondrel-tty/tondrel-tty.lua",
                 {directory("/home/me/.config/tondrel-tty"), {"/home/me/.config/tondrel-tty/tondrel-tty.lua"}}},
        ListCase{"HomeFileAlone", "/home/me/.tondrel-tty.lua", {{"/home/me/.tondrel-tty.lua"}}},
        // Compared component by component: a doubled slash is still the home.
        ListCase{"HomeSpelledDifferently", "/home//me/.tondrel-tty.lua",
                 {{"/home//me/.tondrel-tty.lua"}}},
        ListCase{"NoParent", "t.lua", {{"t.lua"}}},
        ListCase{"NoFile", std::nullopt, {}}),
    [](const auto& info) { return info.param.name; });

TEST(WatchListLuaTest, ReportedPathsFollowInOrderAndNonTextsAreSkipped) {
  auto lua = lua_support::LuaState::create();
  ASSERT_TRUE(lua);
  lua_State* L = (*lua)->get();
  // Builds the list {"/m/one.lua", true, "/m/two.lua"}. Each lua_rawseti pops the value it stores,
  // so the table is back on top for the next push.
  lua_newtable(L);
  lua_pushliteral(L, "/m/one.lua");
  lua_rawseti(L, -2, 1);
  // The boolean sits between two texts to show that a skipped entry does not end the walk: index 3
  // must still be read.
  lua_pushboolean(L, 1);
  lua_rawseti(L, -2, 2);
  lua_pushliteral(L, "/m/two.lua");
  lua_rawseti(L, -2, 3);
  lua_support::set_registry_value(L, "corvane-watch-paths");

  EXPECT_EQ(build_watch_list(std::filesystem::path("/c/cfg.lua"), L, "/home/me"),
            (Paths{directory("/c"), {"/c/cfg.lua"}, {"/m/one.lua"}, {"/m/two.lua"}}));
  // Checks that reading the list left nothing on the Lua stack, on which the load's other code
  // also works.
  EXPECT_EQ(lua_gettop(L), 0);
}

// In a new state nothing has been stored under the key, so the lookup finds no table and the
// result is empty, not an error.
TEST(WatchListLuaTest, MissingRegistryValueAddsNothing) {
  auto lua = lua_support::LuaState::create();
  ASSERT_TRUE(lua);
  EXPECT_TRUE(lua_watch_paths((*lua)->get()).empty());
}

}  // namespace
}  // namespace config::watch
