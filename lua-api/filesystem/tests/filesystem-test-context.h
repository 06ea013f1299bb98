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
#include "test-support/child-process.h"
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

// Root reads every directory, so as root a test of permissions runs itself
// again as the user nobody:
//   if (running_as_root()) return rerun_as_nobody();
// Skips when no such run is possible here (no setpriv, a binary that nobody
// cannot reach).
inline void rerun_as_nobody() {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  auto as_nobody = [](std::vector<std::string> argv) {
    test_support::RunOptions options;
    options.argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    options.argv.insert(options.argv.end(), argv.begin(), argv.end());
    options.error = test_support::ErrorStream::Pipe;
    return test_support::run_child(options);
  };
  auto reachable = as_nobody({"test", "-x", self});
  if (!reachable || reachable->exit_status != 0) {
    GTEST_SKIP() << "cannot run " << self << " as the user nobody";
  }
  auto ran = as_nobody(
      {self, std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()});
  ASSERT_TRUE(ran) << "the run as nobody did not finish";
  EXPECT_EQ(ran->exit_status, 0) << ran->out << ran->err;
  EXPECT_NE(ran->out.find("[  PASSED  ] 1 test"), std::string::npos) << ran->out;
}

}  // namespace lua_api::filesystem
