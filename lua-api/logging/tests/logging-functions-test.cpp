// Script logging: the records of log_error, log_warn, log_info and print
// (level, target, the joined text of every kind of value), the level
// filter, to_string, and print kept off the standard output.

#include "lua-api/logging/logging-functions.h"

#include <gtest/gtest.h>

#include <regex>

#include "lua-support/module-registry.h"
#include "test-support/capture-logger.h"
#include "test-support/log-level.h"
#include "test-support/lua-chunk.h"

namespace lua_api::logging {
namespace {

using ::logging::Level;
using test_support::CaptureLogger;

class LoggingFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CaptureLogger::instance().clear();
    auto created = lua_support::LuaState::create();
    ASSERT_TRUE(created);
    lua_ = *created;
    L = lua_->get();
    ASSERT_TRUE(register_module(L));
    ASSERT_TRUE(test_support::run_lua_chunk(L, "corvane = require('corvane')"));
    ASSERT_EQ(lua_gettop(L), 0);
  }

  void run(const std::string& code) {
    auto ran = test_support::run_lua_chunk(L, code);
    ASSERT_TRUE(ran) << code << ": " << ran.error();
  }

  std::string evaluate(const std::string& code) {
    lua_support::StackGuard guard(L);
    auto ran = test_support::run_lua_chunk(L, code, 1);
    EXPECT_TRUE(ran) << code << ": " << ran.error();
    if (!ran || !lua_isstring(L, -1)) return "<no string>";
    return lua_tostring(L, -1);
  }

  lua_support::LuaContext lua_;
  lua_State* L = nullptr;
};

// The records the Lua functions made since the last call. Threads that
// earlier tests left winding down may log under their own targets meanwhile.
std::vector<test_support::LogRecord> lua_records() {
  auto records = CaptureLogger::instance().records_for("logging");
  CaptureLogger::instance().clear();
  return records;
}

// Addresses differ from run to run.
std::string without_addresses(const std::string& text) {
  return std::regex_replace(text, std::regex("0x[0-9a-f]+"), "ADDR");
}

TEST_F(LoggingFunctionsTest, EachFunctionLogsItsLevelWithTheLoggingTarget) {
  test_support::LogLevelGuard level(Level::Trace);
  struct Case {
    std::string code;
    Level level;
    std::string message;
  };
  const Case cases[] = {
      {"corvane.log_warn('a', 1, true)", Level::Warn, "lua: a 1 true"},
      {"corvane.log_error('failed:', nil, false)", Level::Error, "lua: failed: nil false"},
      {"corvane.log_info('x', 2.5, -0.0, 0.1)", Level::Info, "lua: x 2.5 -0 0.1"},
      {"print()", Level::Info, "lua: "},
      {"print('x')", Level::Info, "lua: x"},
      {"print('two', 'words')", Level::Info, "lua: two words"},
      {"corvane.log_info('a\\xffb')", Level::Info, "lua: a\uFFFDb"},
      {"corvane.log_info('say \"hi\"', 'tab\\t')", Level::Info, "lua: say \"hi\" tab\t"},
      {"print({'x', 1})", Level::Info, "lua: [\n    \"x\",\n    1,\n]"},
      {"print('t =', {a = {}})", Level::Info, "lua: t = {\n    \"a\": [],\n}"},
      {"print(print)", Level::Info, "lua: function: ADDR"},
      {"print(coroutine.create(print))", Level::Info, "lua: thread: ADDR"},
      {"print(io.stdout)", Level::Info, "lua: file (ADDR)"},
  };
  for (const Case& c : cases) {
    run(c.code);
    const auto records = lua_records();
    ASSERT_EQ(records.size(), 1u) << c.code;
    EXPECT_EQ(records[0].level, c.level) << c.code;
    EXPECT_EQ(records[0].target, "logging") << c.code;
    EXPECT_EQ(without_addresses(records[0].message), c.message) << c.code;
  }
}

TEST_F(LoggingFunctionsTest, NonStringArgumentsReadAsToStringShowsThem) {
  test_support::LogLevelGuard level(Level::Trace);
  run("value = {list = {1, 2}, name = 'n', [3] = {}}");
  run("print('v:', value, 'end')");
  const auto records = lua_records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message, "lua: v: " + evaluate("return corvane.to_string(value)") + " end");
}

TEST_F(LoggingFunctionsTest, RecordsBelowTheMaximumLevelAreNotEmitted) {
  test_support::LogLevelGuard level(Level::Warn);
  run("rendered = 0");
  run("hook = setmetatable({}, {__corvane_to_dynamic = function() rendered = rendered + 1 end})");
  run("corvane.log_info('info', hook) print('print', hook)");
  EXPECT_TRUE(lua_records().empty());
  EXPECT_EQ(evaluate("return tostring(rendered)"), "0")
      << "nothing is rendered for a dropped record";
  run("corvane.log_warn('warn') corvane.log_error('error')");
  const auto records = lua_records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].level, Level::Warn);
  EXPECT_EQ(records[0].message, "lua: warn");
  EXPECT_EQ(records[1].level, Level::Error);
  EXPECT_EQ(records[1].message, "lua: error");
}

TEST_F(LoggingFunctionsTest, ToStringShowsTheFirstValueInThePrettyForm) {
  const std::pair<std::string, std::string> cases[] = {
      {"return corvane.to_string()", "nil"},
      {"return corvane.to_string(nil, 'ignored')", "nil"},
      {"return corvane.to_string('it', 'ignored')", "\"it\""},
      {"return corvane.to_string(7)", "7"},
      {"return corvane.to_string(true)", "true"},
      {"return corvane.to_string({1, {2}})", "[\n    1,\n    [\n        2,\n    ],\n]"},
      {"return corvane.to_string({b = 1, a = 'x'})", "{\n    \"a\": \"x\",\n    \"b\": 1,\n}"},
      {"return corvane.to_string('\\xff')", "b\"\\xff\""},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(evaluate(code), text) << code;
}

TEST_F(LoggingFunctionsTest, PrintNoLongerWritesToTheStandardOutput) {
  test_support::LogLevelGuard level(Level::Trace);
  ::testing::internal::CaptureStdout();
  run("print('quiet') io.stdout:flush()");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(lua_records().size(), 1u);
}

TEST_F(LoggingFunctionsTest, SetupFailsWhenTheModuleSlotHoldsSomethingElse) {
  auto created = lua_support::LuaState::create();
  ASSERT_TRUE(created);
  lua_State* other = (*created)->get();
  ASSERT_TRUE(test_support::run_lua_chunk(other, "package.loaded.corvane = 'taken'"));
  auto registered = register_module(other);
  ASSERT_FALSE(registered);
  EXPECT_EQ(registered.error().to_string(),
            "cannot register module corvane as package.loaded.corvane is already set to a value "
            "of type string");
  EXPECT_EQ(lua_gettop(other), 0);
}

}  // namespace
}  // namespace lua_api::logging
