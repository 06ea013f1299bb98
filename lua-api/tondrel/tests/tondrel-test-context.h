/*
 * Builds a fresh Lua context for each test, runs the fakes script and stores its result as a
 * global, then adds a directory-listing function to the table that require('corvane') returns.
 * Test bodies pass Lua source to run, which executes it in that same state, so globals set by one
 * call are visible to the next. SetUp has to finish first, because the state pointer is null until
 * then.
 */
#pragma once

// A Lua context with the corvane module for the Tondrel tests, with the
// fakes of fakes.lua loaded as the global `fake` and corvane.read_dir
// listing real directories.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lua-api/corvane/lua-context.h"
#include "lua-support/lua-function.h"
#include "test-support/lua-chunk.h"

namespace lua_api::tondrel_test {

inline std::filesystem::path tests_dir() {
  return std::filesystem::path(TONDREL_TEST_DATA_DIR) / "tondrel" / "tests";
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class TondrelContext : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = make_lua_context("", LuaSearchDirs{"/h", {"/c"}, "/d"});
    ASSERT_TRUE(made) << made.error().to_string();
    lua_ = *made;
    L = lua_->get();
    ASSERT_TRUE(test_support::run_lua_chunk(L, read_file(tests_dir() / "fakes.lua"), 1));
    lua_setglobal(L, "fake");
    ASSERT_TRUE(test_support::run_lua_chunk(L, "return require('corvane')", 1));
    lua_support::push_closure(L, [](lua_State* S) -> errors::Result<int> {
      auto dir = lua_support::arg_text(S, 1);
      if (!dir) return std::unexpected(dir.error());
      std::error_code error;
      lua_newtable(S);
      int i = 0;
      for (const auto& entry : std::filesystem::directory_iterator(*dir, error)) {
        lua_pushstring(S, entry.path().c_str());
        lua_rawseti(S, -2, ++i);
      }
      // If the directory cannot be opened, the iterator starts at its end and sets error, so the
      // loop adds nothing and the failure is reported here.
      if (error) return errors::fail("cannot read " + *dir);
      return 1;
    });
    lua_setfield(L, -2, "read_dir");
    lua_pop(L, 1);
  }

  void run(const std::string& code) {
    auto ran = test_support::run_lua_chunk(L, code);
    ASSERT_TRUE(ran) << ran.error();
  }

  lua_support::LuaContext lua_;
  lua_State* L = nullptr;
};

}  // namespace lua_api::tondrel_test
