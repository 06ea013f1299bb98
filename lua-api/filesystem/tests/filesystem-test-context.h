#pragma once

// A Lua context with the file system functions, calls run as coroutines the
// way event handlers run, and a temporary directory to list.

#include <gtest/gtest.h>
#include <unistd.h>

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "lua-api/filesystem/filesystem-functions.h"
#include "test-support/lua-chunk.h"
#include "test-support/lua-coroutine.h"
#include "test-support/temp-dir.h"

namespace lua_api::filesystem {

// Lua text for a string literal holding any bytes.
inline std::string lua_literal(std::string_view bytes) {
  std::string literal = "\"";
  for (unsigned char c : bytes) literal += "\\" + std::to_string(c);
  return literal + "\"";
}

// The working directory for one test; the old one comes back at the end.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& dir)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

class FilesystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    auto created = lua_support::LuaState::create();
    ASSERT_TRUE(created);
    lua_ = *created;
    L = lua_->get();
    ASSERT_TRUE(register_module(L));
    ASSERT_TRUE(test_support::run_lua_chunk(L, "corvane = require('corvane')"));
  }

  // The list a call returns, or the error it raises.
  std::expected<std::vector<std::string>, std::string> call(const std::string& expression) {
    lua_support::StackGuard guard(L);
    auto ran = test_support::run_lua_coroutine(L, "return " + expression, 1);
    if (!ran) return std::unexpected(ran.error());
    if (!lua_istable(L, -1)) return std::unexpected("not a table: " + expression);
    std::vector<std::string> paths;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
      // Only the elements 1..n, and only strings.
      EXPECT_TRUE(lua_isinteger(L, -2) && lua_type(L, -1) == LUA_TSTRING) << expression;
      lua_pop(L, 1);
    }
    for (lua_Integer i = 1; lua_rawgeti(L, -1, i) == LUA_TSTRING; ++i) {
      paths.emplace_back(lua_tostring(L, -1));
      lua_pop(L, 1);
    }
    return paths;
  }

  std::string path(const std::string& relative = "") const {
    return relative.empty() ? dir_.path().string() : (dir_.path() / relative).string();
  }

  test_support::TempDir dir_;
  lua_support::LuaContext lua_;
  lua_State* L = nullptr;
};

inline bool running_as_root() { return ::geteuid() == 0; }

}  // namespace lua_api::filesystem
