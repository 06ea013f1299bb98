// Lua values to dynamic values and back, including hostile input.

#include "lua-support/lua-convert.h"

#include <gtest/gtest.h>

#include "lua-support/lua-function.h"
#include "test-support/lua-chunk.h"

namespace lua_support {
namespace {

using dynamic_value::Value;

// Gives each test a fresh Lua state and a helper that runs a chunk and converts the value it
// returns.
class LuaConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = LuaState::create();
    ASSERT_TRUE(created);
    lua_ = *created;
    L = lua_->get();
  }

  // Runs `code`, which returns one value, and converts that value.
  errors::Result<Value> convert(std::string_view code) {
    auto ran = test_support::run_lua_chunk(L, code, 1);
    // The helper returns a value, and ASSERT_TRUE works only in functions returning void; hence
    // the expectation followed by an explicit return.
    EXPECT_TRUE(ran) << ran.error();
    if (!ran) return errors::fail(ran.error());
    StackGuard guard(L);
    return lua_value_to_dynamic(L, -1);
  }

  LuaContext lua_;
  lua_State* L = nullptr;
};

// A chunk and the debug text of the value it must convert to.
struct GoodCase {
  const char* code;
  const char* debug;
};

// A value at index 1 makes a table an array; without one it becomes an object, so {[2] = 'x'}
// keeps its key and {} is an empty object. A table that contains itself gets nil at that place. An
// error raised by __index during the array test counts as no value at index 1.
TEST_F(LuaConvertTest, ValuesBecomeTrees) {
  const GoodCase cases[] = {
      {"return nil", "nil"},
      {"return true", "true"},
      {"return 7", "7"},
      {"return 1.5", "1.5"},
      {"return 'x'", "\"x\""},
      {"return {1, 2, 3}", "Array { inner: [1, 2, 3] }"},
      {"return {1.5}", "Array { inner: [1.5] }"},
      {"return {a = 1, b = 'x'}", "{\"a\": 1, \"b\": \"x\"}"},
      {"return {[2] = 'x'}", "{2: \"x\"}"},
      {"return {}", "{}"},
      {"local t = {} t.self = t return t", "{\"self\": nil}"},
      {"local t = {} return {t, {t}}", "Array { inner: [{}, Array { inner: [{}] }] }"},
      // __index takes part in the array test, the elements are read raw.
      {"return setmetatable({}, {__index = function() return 1 end})", "Array { inner: [] }"},
      {"return setmetatable({}, {__index = function() error('boom') end})", "{}"},
      // __pairs is never consulted.
      {"return setmetatable({a = 1}, {__pairs = function() error('boom') end})", "{\"a\": 1}"},
  };
  for (const GoodCase& c : cases) {
    auto value = convert(c.code);
    ASSERT_TRUE(value) << c.code << ": " << value.error().to_string();
    EXPECT_EQ(value->debug_string(), c.debug) << c.code;
  }
}

// Only a table inside itself is cut off as nil. One that is reached twice through separate keys is
// no cycle and must appear in full both times.
TEST_F(LuaConvertTest, SharedTableConvertsInFullOnEveryBranch) {
  auto value = convert("local s = {k = 1} return {a = s, b = s}");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->debug_string(), "{\"a\": {\"k\": 1}, \"b\": {\"k\": 1}}");
}

struct BadCase {
  const char* code;
  const char* error;
};

// Once index 1 has made a table an array, any key that doesn't continue the sequence is an error:
// {10, nil, 30} fails at key 3 because of the gap at 2. A failure below an object key is wrapped
// in a message that names the key.
TEST_F(LuaConvertTest, ValuesThatDoNotFitFail) {
  const BadCase cases[] = {
      {"return {10, 20, x = 1}",
       "error converting Lua string to numeric array index (Unexpected key \"x\" for array "
       "style table)"},
      {"return {10, nil, 30}",
       "error converting Lua integer to numeric array index (Unexpected key 3 for array style "
       "table)"},
      {"return '\\xff'",
       "error converting Lua string to UTF-8 text (invalid utf-8 sequence of 1 bytes from "
       "index 0)"},
      {"return print", "error converting Lua function to corvane_dynamic::Value"},
      {"return coroutine.create(print)", "error converting Lua thread to corvane_dynamic::Value"},
      {"return {f = print}",
       "error converting Lua function to value (while processing \"f\": error converting Lua "
       "function to corvane_dynamic::Value)"},
  };
  for (const BadCase& c : cases) {
    auto value = convert(c.code);
    ASSERT_FALSE(value) << c.code;
    EXPECT_EQ(value.error().to_string(), c.error) << c.code;
  }
}

// A userdata type for the tests: its metatable comes from `setup`.
void push_userdata(lua_State* L, const char* metatable_code) {
  // One byte and no user values are enough, since the conversions tested here depend on the
  // metatable.
  lua_newuserdatauv(L, 1, 0);
  ASSERT_TRUE(test_support::run_lua_chunk(L, metatable_code, 1));
  // Pops the metatable the chunk returned and leaves the userdata on top for the caller.
  lua_setmetatable(L, -2);
}

// Userdata convert through __corvane_to_dynamic or, in the cases without it, through the text from
// __tostring. An error in either is reported with the name of the call, and a userdata with
// neither can't be converted.
TEST_F(LuaConvertTest, UserdataDescribeThemselves) {
  struct Case {
    const char* metatable;
    const char* result;  // debug form, or the error text
    bool ok;
  };
  const Case cases[] = {
      {"return {__corvane_to_dynamic = function() return {x = 1} end}", "{\"x\": 1}", true},
      {"return {__tostring = function() return 'pane 3' end}", "\"pane 3\"", true},
      {"return {__corvane_to_dynamic = function() error('no', 0) end}",
       "error converting Lua userdata to corvane_dynamic::Value (error calling "
       "__corvane_to_dynamic: no)",
       false},
      {"return {__tostring = function() error('bad', 0) end}",
       "error converting Lua userdata to corvane_dynamic::Value (error calling tostring: bad)",
       false},
      {"return {}",
       "error converting Lua userdata to corvane_dynamic::Value (error getting tostring: the "
       "userdata has no __tostring metamethod)",
       false},
  };
  for (const Case& c : cases) {
    StackGuard guard(L);
    push_userdata(L, c.metatable);
    auto value = lua_value_to_dynamic(L, -1);
    // Must stop the case on a mismatch, because the next line reads the value or the error without
    // checking which one is there.
    ASSERT_EQ(value.has_value(), c.ok) << c.metatable;
    EXPECT_EQ(c.ok ? value->debug_string() : value.error().to_string(), c.result);
  }
}

// The metamethod returns the userdata itself, so each conversion asks for another one. No table is
// involved that could be recognized as a cycle; the depth limit has to end it.
TEST_F(LuaConvertTest, UserdataDescribingItselfForeverStopsAtTheDepthLimit) {
  StackGuard guard(L);
  lua_newuserdatauv(L, 1, 0);
  ASSERT_TRUE(test_support::run_lua_chunk(
      L, "return {__corvane_to_dynamic = function(u) return u end}", 1));
  lua_setmetatable(L, -2);
  auto value = lua_value_to_dynamic(L, -1);
  ASSERT_FALSE(value);
  // Searches for the limit's text rather than comparing the whole message, which may carry
  // wrapping from the levels above.
  EXPECT_NE(value.error().to_string().find("value nested deeper than 512 levels"),
            std::string::npos);
}

TEST_F(LuaConvertTest, DeepNestingFailsInsteadOfCrashing) {
  // The loop wraps an innermost empty table, so 513 rounds make 514 levels, just beyond the limit.
  // 100000 rounds are there to exhaust the native stack if the recursion were unbounded.
  for (const char* depth : {"513", "100000"}) {
    auto value =
        convert(std::string("local t = {} for i = 1, ") + depth + " do t = {t} end return t");
    ASSERT_FALSE(value) << depth;
    EXPECT_NE(value.error().to_string().find("value nested deeper than 512 levels"),
              std::string::npos);
  }
  // 511 rounds around the innermost table make exactly 512 levels, which must still convert.
  auto shallow = convert("local t = {} for i = 1, 511 do t = {t} end return t");
  EXPECT_TRUE(shallow);
}

TEST_F(LuaConvertTest, HundredMegabyteStringRoundTrips) {
  auto value = convert("return string.rep('x', 100 * 1024 * 1024)");
  ASSERT_TRUE(value);
  ASSERT_EQ(value->as_string()->size(), 100u * 1024 * 1024);
  StackGuard guard(L);
  ASSERT_TRUE(dynamic_to_lua_value(L, *value));
  // lua_rawlen gives the length in bytes, so a string cut short on the way back would be noticed.
  EXPECT_EQ(lua_rawlen(L, -1), 100u * 1024 * 1024);
}

TEST_F(LuaConvertTest, TreesBecomeLuaValues) {
  dynamic_value::Object object;
  // The nil in the middle must leave a hole and not shift what follows: 'z' stays at index 3.
  object.insert(Value("list"), Value(dynamic_value::Array{{Value(1), Value(), Value("z")}}));
  // 2^64 - 1 is larger than any Lua integer, so it becomes a float, and the nearest double is
  // 2^64.
  object.insert(Value("big"), Value(std::uint64_t{18446744073709551615u}));
  // 2^63 - 1 is the largest Lua integer and must stay an exact integer although the source type is
  // unsigned.
  object.insert(Value("max"), Value(std::uint64_t{9223372036854775807u}));
  // An integer key stays an integer, so Lua finds the value as t[4] and not under the string "4".
  object.insert(Value(std::int64_t{4}), Value(0.5));
  StackGuard guard(L);
  ASSERT_TRUE(dynamic_to_lua_value(L, Value(std::move(object))));
  lua_setglobal(L, "t");
  auto checked = test_support::run_lua_chunk(L, R"(
    assert(t.list[1] == 1 and math.type(t.list[1]) == 'integer')
    assert(t.list[2] == nil and t.list[3] == 'z')
    assert(math.type(t.big) == 'float' and t.big == 1.8446744073709552e19)
    assert(math.type(t.max) == 'integer' and t.max == math.maxinteger)
    assert(t[4] == 0.5)
  )");
  EXPECT_TRUE(checked) << checked.error();
}

// A dynamic object can hold nil or NaN as a key, but a Lua table can't. The conversion must report
// this as an error result and not raise it through the C++ frames.
TEST_F(LuaConvertTest, KeysLuaRefusesFailTheConversion) {
  for (const auto& [key, text] :
       {std::pair{Value(), "index is nil"},
        std::pair{Value(std::numeric_limits<double>::quiet_NaN()), "index is NaN"}}) {
    dynamic_value::Object object;
    object.insert(key, Value(1));
    const int top = lua_gettop(L);
    auto pushed = dynamic_to_lua_value(L, Value(std::move(object)));
    ASSERT_FALSE(pushed);
    EXPECT_EQ(pushed.error().to_string(), text);
    // The partly filled table must be gone from the stack after the failure.
    EXPECT_EQ(lua_gettop(L), top);
  }
}

TEST_F(LuaConvertTest, DeepTreesFailInsteadOfCrashing) {
  Value deep;
  for (int i = 0; i < 100000; ++i) {
    dynamic_value::Array wrapper;
    // Moves the tree built so far into a new array, so building 100000 levels needs neither copies
    // nor recursion. Leaving the test then destroys the same deep tree, which exercises that path
    // too.
    wrapper.inner.push_back(std::move(deep));
    deep = Value(std::move(wrapper));
  }
  auto pushed = dynamic_to_lua_value(L, deep);
  ASSERT_FALSE(pushed);
  // In this direction the message is compared in full, so no level may add text of its own.
  EXPECT_EQ(pushed.error().to_string(), "value nested deeper than 512 levels");
}

TEST_F(LuaConvertTest, RoundTripKeepsContent) {
  // Mixes integers, a float, a boolean, strings and nested tables, so that a type changed in
  // either direction would show.
  auto value = convert("return {name = 'a', list = {1, 2.5, true, {x = 'y'}}, n = -3}");
  ASSERT_TRUE(value);
  StackGuard guard(L);
  ASSERT_TRUE(dynamic_to_lua_value(L, *value));
  auto again = lua_value_to_dynamic(L, -1);
  ASSERT_TRUE(again);
  EXPECT_TRUE(dynamic_value::same_content(*value, *again));
}

// A minimal target type: from_lua_via_dynamic first builds a dynamic value and then hands it to
// from_dynamic, which accepts only strings.
struct Sample {
  std::string name;
  static std::expected<Sample, dynamic_value::Error> from_dynamic(
      const Value& value, const dynamic_value::ConversionOptions&) {
    const std::string* text = value.as_string();
    if (text == nullptr)
      return std::unexpected(dynamic_value::Error::no_conversion(value.variant_name(), "Sample"));
    return Sample{*text};
  }
};

TEST_F(LuaConvertTest, FromLuaViaDynamicNamesSourceAndTarget) {
  StackGuard guard(L);
  lua_pushinteger(L, 5);
  // The integer becomes a dynamic value without trouble and fails in from_dynamic. The outer
  // message uses the label passed here, the inner one the name that Sample reports.
  auto record = from_lua_via_dynamic<Sample>(L, -1, "tests::Sample");
  ASSERT_FALSE(record);
  EXPECT_EQ(record.error().to_string(),
            "error converting Lua integer to tests::Sample (Cannot convert `I64` to `Sample`)");

  // This table fails one stage earlier, while the dynamic value is built, so from_dynamic is never
  // reached.
  ASSERT_TRUE(test_support::run_lua_chunk(L, "return {print}", 1));
  auto wrapped = from_lua_via_dynamic<Sample>(L, -1, "tests::Sample");
  // Reads the same table again. PassOn returns the failure of the first stage as it is, whereas
  // the default above wraps it with the source type and the label.
  auto passed = from_lua_via_dynamic<Sample>(L, -1, kGenericLabel, TreeFailure::PassOn);
  ASSERT_FALSE(wrapped);
  ASSERT_FALSE(passed);
  EXPECT_EQ(wrapped.error().to_string(),
            "error converting Lua table to tests::Sample (error converting Lua function to "
            "corvane_dynamic::Value)");
  EXPECT_EQ(passed.error().to_string(), "error converting Lua function to corvane_dynamic::Value");

  // The string is now on top, so index -1 no longer means the table.
  lua_pushliteral(L, "ok");
  auto good = from_lua_via_dynamic<Sample>(L, -1, "tests::Sample");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->name, "ok");
}

}  // namespace
}  // namespace lua_support
