// The show-keys listing of whole input maps: the Lua form checked by
// luac5.4, the leader line and the choice of one key table. The program's
// own listing of the default configuration is compared with the reviewed
// fixture data/default-show-keys.txt in gui/app/tests/program-test.cpp.

#include "gui/listings/show-keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace gui::listings {
namespace {

using namespace std::chrono_literals;

config::Config with_leader(const char* key, const char* mods, std::uint64_t timeout) {
  dynamic_value::ConversionOptions options;
  dynamic_value::Value value(dynamic_value::Object({
      {dynamic_value::Value(std::string("key")), dynamic_value::Value(std::string(key))},
      {dynamic_value::Value(std::string("mods")), dynamic_value::Value(std::string(mods))},
      {dynamic_value::Value(std::string("timeout_milliseconds")), dynamic_value::Value(timeout)},
  }));
  config::Config config;
  config.leader = config::LeaderKey::from_dynamic(value, options).value();
  return config;
}

TEST(ShowKeys, LuaListingIsValidLua) {
  if (!test_support::program_available("luac5.4")) GTEST_SKIP() << "luac5.4 is missing";
  const config::Config config;
  const input_map::InputMap map(config);
  test_support::TempDir dir;
  for (const auto& table :
       {std::optional<std::string>(), std::optional<std::string>("copy_mode")}) {
    const std::string lua = show_keys_lua(map, table);
    std::ofstream(dir.path() / "keys.lua") << lua;
    EXPECT_EQ(test_support::run_quiet({"luac5.4", "-p", (dir.path() / "keys.lua").string()}), 0)
        << table.value_or("every table") << ":\n"
        << lua;
  }
}

TEST(ShowKeys, OneKeyTableLeavesOutTheDefaultTable) {
  const config::Config config;
  const input_map::InputMap map(config);
  const std::string lua = show_keys_lua(map, "copy_mode");
  EXPECT_TRUE(
      lua.starts_with("local corvane = require 'corvane'\nlocal act = corvane.action\n\nreturn {\n"
                      "  key_tables = {\n    copy_mode = {\n"))
      << lua;
  EXPECT_EQ(lua.find("keys = {"), std::string::npos);
  EXPECT_EQ(lua.find("search_mode"), std::string::npos);
  EXPECT_TRUE(lua.ends_with("    },\n\n  }\n}\n"));
  EXPECT_EQ(show_keys_lua(map, "no_such_table"),
            "local corvane = require 'corvane'\nlocal act = corvane.action\n\nreturn {\n  "
            "key_tables = {\n  }\n}\n");
}

TEST(ShowKeys, LeaderLineWithModifiersKeyAndTimeout) {
  const input_map::InputMap map(with_leader("a", "CTRL", 1500));
  EXPECT_TRUE(show_keys_text(map).starts_with("Leader: CTRL Char('a') 1.5s\nDefault key table\n"));
  const input_map::InputMap bare(with_leader("b", "NONE", 250));
  EXPECT_TRUE(show_keys_text(bare).starts_with("Leader: NONE Char('b') 250ms\n"));
  EXPECT_FALSE(show_keys_text(input_map::InputMap(config::Config{})).starts_with("Leader"));
}

TEST(ShowKeys, DurationText) {
  EXPECT_EQ(duration_text(0ns), "0ns");
  EXPECT_EQ(duration_text(999ms), "999ms");
  EXPECT_EQ(duration_text(std::chrono::microseconds(1500)), "1ms");
  EXPECT_EQ(duration_text(1s), "1s");
  EXPECT_EQ(duration_text(1500ms), "1.5s");
  EXPECT_EQ(duration_text(std::chrono::nanoseconds(2'000'000'001)), "2.000000001s");
}

}  // namespace
}  // namespace gui::listings
