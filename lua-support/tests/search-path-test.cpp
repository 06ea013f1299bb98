// The search paths of a new state keep no entry that depends on the current
// directory, whatever LUA_PATH and LUA_CPATH say.

#include "lua-support/search-path.h"

#include <gtest/gtest.h>

#include <string>

#include "lua-support/lua-state.h"
#include "test-support/scoped-environment.h"

namespace lua_support {
namespace {

// Runs the path filter on its own, then creates whole states under environment variables that name
// relative directories and reads the resulting package fields back. The filter has to keep
// absolute entries in their order and drop relative and empty ones. The second test uses the
// filter as its own check: a path that was already filtered must pass through unchanged.
TEST(SearchPathTest, OnlyAbsoluteEntriesStayInTheirOrder) {
  struct Case {
    const char* path;
    const char* kept;
  };
  // A tilde means nothing special to Lua, so ~/x/?.lua counts as relative and is dropped.
  for (const Case& c : {Case{"/a/?.lua;./?.lua;/b/?/init.lua", "/a/?.lua;/b/?/init.lua"},
                        Case{"./?.lua;./?/init.lua", ""}, Case{";;/a/?.lua;;", "/a/?.lua"},
                        Case{"rel/?.lua;~/x/?.lua;?.lua", ""}, Case{"", ""}}) {
    EXPECT_EQ(absolute_search_entries(c.path), c.kept) << c.path;
  }
}

std::string field_of_package(lua_State* L, const char* field) {
  lua_getglobal(L, "package");
  lua_getfield(L, -1, field);
  // Copied before the pop, since Lua guarantees the pointer only while the string is on the stack.
  std::string text = lua_tostring(L, -1);
  lua_pop(L, 2);
  return text;
}

TEST(SearchPathTest, ANewStateSearchesNoRelativeDirectory) {
  struct Case {
    const char* variable;
    const char* value;
    const char* field;
  };
  for (const Case& c : {Case{"LUA_PATH", "./?.lua;rel/?.lua;;", "path"},
                        Case{"LUA_PATH_5_4", "/opt/lua/?.lua;?.lua;;", "path"},
                        Case{"LUA_CPATH", "./?.so;;", "cpath"},
                        Case{"LUA_CPATH_5_4", "lib/?.so;/opt/lib/?.so", "cpath"}}) {
    SCOPED_TRACE(c.variable);
    test_support::ScopedEnvironment environment;
    // Must come before the state is created, because Lua reads these variables while it opens the
    // package library.
    environment.set(c.variable, c.value);
    auto lua = LuaState::create();
    ASSERT_TRUE(lua);
    const std::string path = field_of_package((*lua)->get(), c.field);
    // The system's directories that ";;" brings in stay.
    if (std::string_view(c.value).ends_with(";;")) {
      EXPECT_NE(path.find("/usr/"), std::string::npos) << path;
    }
    if (std::string_view(c.value).starts_with("/opt/")) {
      EXPECT_TRUE(path.starts_with("/opt/")) << path;
    }
    EXPECT_EQ(absolute_search_entries(path), path);
    EXPECT_EQ(path.find("./"), std::string::npos) << path;
    EXPECT_EQ(path.find(";;"), std::string::npos) << path;
  }
}

}  // namespace
}  // namespace lua_support
