// The readable form of Lua values.

#include "lua-support/value-printer.h"

#include <gtest/gtest.h>

#include <regex>

#include "test-support/lua-chunk.h"

namespace lua_support {
namespace {

// Renders the results of small Lua chunks, and userdata with chosen metatables, and compares the
// text. The render helper leaves one result on the stack, prints it and lets its StackGuard drop
// it, so a test can render many values in a row. The cases cover scalars and quoting, tables met
// twice, the pretty layout, metatable functions that work or raise, and the depth limit.
class ValuePrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = LuaState::create();
    ASSERT_TRUE(created);
    lua_ = *created;
    L = lua_->get();
  }

  std::string render(std::string_view code, PrintForm form = PrintForm::Compact) {
    StackGuard guard(L);
    auto ran = test_support::run_lua_chunk(L, code, 1);
    // ASSERT_TRUE needs a function returning void, so the failure is recorded here and the early
    // return follows by hand.
    EXPECT_TRUE(ran) << ran.error();
    if (!ran) return {};
    return LuaValuePrinter(L, -1).render(form);
  }

  LuaContext lua_;
  lua_State* L = nullptr;
};

TEST_F(ValuePrinterTest, RendersEachKind) {
  // The keys 1 and 3 make a map, as a list needs every key from 1 to n. Text that is not valid
  // UTF-8 takes the b form, where a newline becomes \x0a and a double quote stays bare.
  const std::pair<const char*, const char*> cases[] = {
      {"return nil", "nil"},
      {"return false", "false"},
      {"return 42", "42"},
      {"return 3.0", "3"},
      {"return 0.1", "0.1"},
      {"return {1, 2, 3}", "[1, 2, 3]"},
      {"return {}", "[]"},
      {"return {a = 1, [2] = 'x'}", "{\"a\": 1, 2: \"x\"}"},
      {"return {[1] = 'a', [3] = 'c'}", "{1: \"a\", 3: \"c\"}"},
      {"return \"it's\"", "\"it\\'s\""},
      {"return 'tab\\there'", "\"tab\\there\""},
      {"return 'a\\xff'", "b\"a\\xff\""},
      {"return 'a\\xff\\n\"'", "b\"a\\xff\\x0a\"\""},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(render(code), text) << code;
}

TEST_F(ValuePrinterTest, TablesSeenBeforeRenderAsTheirAddress) {
  // Addresses differ from run to run, so they are replaced before comparing.
  const std::regex address("0x[0-9a-f]+");
  auto normalise = [&](const std::string& text) {
    return std::regex_replace(text, address, "ADDR");
  };
  EXPECT_EQ(normalise(render("local t = {} t.me = t return t")), "{\"me\": table: ADDR}");
  EXPECT_EQ(normalise(render("local s = {1} return {s, s}")), "[[1], table: ADDR]");
  // A map notes which values were seen before it writes any of them, so both entries print in
  // full, unlike the list above.
  EXPECT_EQ(normalise(render("local s = {1} return {a = s, b = s}")), "{\"a\": [1], \"b\": [1]}");
  // The inner map is collected only after a has been written, so the shared table is already known
  // there.
  EXPECT_EQ(normalise(render("local s = {1} return {a = s, b = {c = s}}")),
            "{\"a\": [1], \"b\": {\"c\": table: ADDR}}");
}

TEST_F(ValuePrinterTest, PrettyFormPutsOneEntryOnALine) {
  // Every entry ends with a comma, the last one too, while an empty table stays on one line.
  EXPECT_EQ(render("return {a = {1, 2}, b = {}}", PrintForm::Pretty),
            "{\n"
            "    \"a\": [\n"
            "        1,\n"
            "        2,\n"
            "    ],\n"
            "    \"b\": [],\n"
            "}");
}

TEST_F(ValuePrinterTest, UserdataRenderThroughTheirDescription) {
  StackGuard guard(L);
  // Level 0 keeps error from adding a position, so the messages can be compared whole.
  const std::pair<const char*, const char*> cases[] = {
      {"return {__corvane_to_dynamic = function() return {x = 1} end}", "{\"x\": 1}"},
      {"return {__corvane_to_dynamic = function() error('no', 0) end}",
       "Error calling __corvane_to_dynamic: no"},
      {"return {__tostring = function() return 'MuxPane(1)' end}", "MuxPane(1)"},
      {"return {__tostring = function() error('bad', 0) end}", "userdata (bad)"},
  };
  for (const auto& [metatable, text] : cases) {
    lua_newuserdatauv(L, 1, 0);
    ASSERT_TRUE(test_support::run_lua_chunk(L, metatable, 1));
    lua_setmetatable(L, -2);
    EXPECT_EQ(LuaValuePrinter(L, -1).render(PrintForm::Compact), text);
    lua_pop(L, 1);
  }
}

TEST_F(ValuePrinterTest, DeepNestingIsCutShort) {
  // Built by a loop, so only the printing has to cope with the 100000 levels; without a limit the
  // recursion would use up the C++ stack.
  const std::string text = render("local t = {} for i = 1, 100000 do t = {t} end return t");
  EXPECT_NE(text.find("<value nested deeper than 512 levels>"), std::string::npos);
}

}  // namespace
}  // namespace lua_support
