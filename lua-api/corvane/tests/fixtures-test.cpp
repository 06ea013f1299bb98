// Runs every Lua fixture of the corvane module in a fresh context.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "lua-api/corvane/lua-context.h"
#include "startup-env/environment.h"
#include "test-support/lua-chunk.h"

namespace lua_api {
namespace {

// Runs each .lua file of the fixtures directory in a context of its own, with the file's path as
// the configuration file, and reports any Lua error under the file's name.
TEST(CorvaneFixturesTest, EveryFixturePasses) {
  startup_env::env_set("FIXTURE_VALUE", "set by the test");
  const std::filesystem::path dir =
      std::filesystem::path(TONDREL_TEST_DATA_DIR) / "corvane" / "tests" / "fixtures";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Other files may lie beside the fixtures and are not counted.
    if (entry.path().extension() != ".lua") continue;
    ++count;
    auto lua = make_lua_context(entry.path(), LuaSearchDirs{"/h", {"/c"}, "/d"});
    ASSERT_TRUE(lua) << lua.error().to_string();
    std::ifstream file(entry.path());
    std::stringstream code;
    code << file.rdbuf();
    auto ran = test_support::run_lua_chunk((*lua)->get(), code.str());
    EXPECT_TRUE(ran) << entry.path().filename() << ": " << ran.error();
  }
  // A wrong or emptied directory would otherwise pass without running anything.
  EXPECT_GE(count, 2);
  // Keeps the variable from showing up in later tests of this process.
  startup_env::env_unset("FIXTURE_VALUE");
}

}  // namespace
}  // namespace lua_api
