// The id-handle frame without a multiplexer: tostring, identity, the self
// check, object arguments of the wrong kind, the argument readers, and the
// missing Mux.

#include "lua-api/mux/id-object.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fmt/format.h>

#include "lua-api/mux/mux-pane.h"
#include "lua-api/mux/object-links.h"
#include "lua-support/lua-state.h"
#include "test-support/lua-chunk.h"

namespace lua_api {
namespace {

// A kind whose one method echoes what its readers make of argument 2.
errors::Result<int> read_unsigned(const MethodCall& call) {
  // In a colon call the object is argument 1, so 2 is the first argument the caller writes. The
  // reader yields a result around an optional, which keeps a failed conversion (returned as an
  // error) apart from an absent or nil argument (echoed as nil).
  auto value = call.optional_unsigned_integer(2);
  if (!value) return std::unexpected(value.error());
  if (*value) {
    lua_pushinteger(call.L, static_cast<lua_Integer>(**value));
  } else {
    lua_pushnil(call.L);
  }
  return 1;
}
errors::Result<int> read_signed(const MethodCall& call) {
  // There is no optional layer here: a call without an argument is itself a conversion error, so
  // one dereference reaches the number.
  auto value = call.signed_integer(2);
  if (!value) return std::unexpected(value.error());
  lua_pushinteger(call.L, *value);
  return 1;
}
errors::Result<int> read_text(const MethodCall& call) {
  auto value = call.text(2);
  if (!value) return std::unexpected(value.error());
  // Pushed with its length, so the text would come back whole even if it held a zero byte.
  lua_pushlstring(call.L, value->data(), value->size());
  return 1;
}
errors::Result<int> read_pane(const MethodCall& call) {
  // Accepts only a handle of the given kind and yields the id it carries, so probe:pane(pane)
  // echoes 3 for the handle made in SetUp.
  auto value = call.object(2, kMuxPaneKind);
  if (!value) return std::unexpected(value.error());
  lua_pushinteger(call.L, static_cast<lua_Integer>(*value));
  return 1;
}
// The names given here are what Lua calls and also what the error texts quote, as in
// `Probe.unsigned`; renaming one breaks the expected messages below.
constexpr IdMethod kProbeMethods[] = {
    {"unsigned", read_unsigned}, {"signed", read_signed}, {"text", read_text}, {"pane", read_pane}};
constexpr IdObjectKind kProbeKind{"Probe", "tests::Probe", "probe_id", kProbeMethods};

// Sets up a bare Lua state with two globals, a probe with id 1 and a pane with id 3, and
// deliberately no Mux. Whatever works here therefore depends on the handle alone, and methods that
// need the Mux must report its absence.
class IdObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto lua = lua_support::LuaState::create();
    // On failure ASSERT leaves SetUp at once and googletest skips the test body, so L() is not
    // reached with an empty lua_.
    ASSERT_TRUE(lua.has_value());
    lua_ = std::move(*lua);
    ASSERT_TRUE(push_id_object(L(), kProbeKind, 1).has_value());
    lua_setglobal(L(), "probe");
    ASSERT_TRUE(push_mux_pane(L(), 3).has_value());
    lua_setglobal(L(), "pane");
  }
  lua_State* L() const { return lua_->get(); }
  std::string eval(std::string_view code) {
    lua_support::StackGuard guard(L());
    auto ran = test_support::run_lua_chunk(L(), code, 1);
    if (!ran) return "error: " + ran.error();
    std::size_t len = 0;
    // luaL_tolstring honours __tostring, prints nil as "nil" and leaves its string on the stack.
    // The returned copy is built from that string before the guard goes out of scope.
    const char* text = luaL_tolstring(L(), -1, &len);
    return std::string(text, len);
  }
  lua_support::LuaContext lua_;
};

// Each mux_pane() call makes a new userdata, so two handles for pane 3 compare unequal although
// they share one metatable. Reading an unknown field gives nil, not an error.
TEST_F(IdObjectTest, HandleReportsItsIdWithoutAMux) {
  // The pid is part of the tostring form, so the expected text has to be built at run time.
  const std::string pid = std::to_string(::getpid());
  const std::pair<std::string, std::string> cases[] = {
      {"return tostring(pane)", "MuxPane(pane_id:3, pid:" + pid + ")"},
      {"return pane:pane_id()", "3"},
      {"return math.type(pane:pane_id())", "integer"},
      {"return pane:mux_pane():pane_id()", "3"},
      {"return pane == pane:mux_pane()", "false"},
      {"return rawequal(getmetatable(pane), getmetatable(pane:mux_pane()))", "true"},
      {"return getmetatable(pane).__name", "MuxPane"},
      {"return pane.no_such_method", "nil"},
      {"return type(pane)", "userdata"},
      {"return pane:window()", "error: cannot get Mux!?"},
      {"return pane:tab()", "error: cannot get Mux!?"},
      {"return pane:get_title()", "error: cannot get Mux!?"},
      // These two must not take the Mux for granted either.
      {"return pane:activate()", "error: cannot get Mux!?"},
      {"return pane:get_tty_name()", "error: cannot get Mux!?"},
  };
  for (const auto& [code, expected] : cases) EXPECT_EQ(eval(code), expected) << code;
}

// The id is 2^63, one more than the largest lua_Integer, so it reaches Lua as a float. A power of
// two is exact in a double, which is why the comparison holds, and tostring still prints all the
// digits.
TEST_F(IdObjectTest, IdsBeyondTheSignedRangeBecomeFloats) {
  ASSERT_TRUE(push_mux_pane(L(), 9223372036854775808ull).has_value());
  lua_setglobal(L(), "big");
  EXPECT_EQ(eval("return math.type(big:pane_id())"), "float");
  EXPECT_EQ(eval("return big:pane_id() == 2^63"), "true");
  EXPECT_EQ(eval("return tostring(big):match('pane_id:(%d+)')"), "9223372036854775808");
}

// The methods are called with a dot so that the test picks the self argument: none at all, an
// integer, a handle of another kind, and a userdata from Lua's own io library. The first has its
// own message; the other three share one.
TEST_F(IdObjectTest, MethodsCheckTheirObject) {
  ASSERT_TRUE(push_mux_tab(L(), 7).has_value());
  lua_setglobal(L(), "tab");
  const std::pair<std::string, std::string> cases[] = {
      {"return pane.get_title()",
       "error: bad argument `self` to `MuxPane.get_title`: error converting Lua missing argument "
       "to userdata"},
      {"return pane.pane_id(5)",
       "error: bad argument `self` to `MuxPane.pane_id`: userdata is not expected type"},
      {"return pane.pane_id(tab)",
       "error: bad argument `self` to `MuxPane.pane_id`: userdata is not expected type"},
      {"return pane.pane_id(io.stdout)",
       "error: bad argument `self` to `MuxPane.pane_id`: userdata is not expected type"},
  };
  for (const auto& [code, expected] : cases) EXPECT_EQ(eval(code), expected) << code;
}

TEST_F(IdObjectTest, ArgumentReadersNameThePositionAndTheMethod) {
  // A tab is an id handle too, so the last case shows that the pane reader tells kinds apart. Its
  // message differs from the one for a value that is no userdata at all.
  ASSERT_TRUE(push_mux_tab(L(), 7).has_value());
  lua_setglobal(L(), "tab");
  const std::string prefix = "error: bad argument #2 to `Probe.";
  const std::pair<std::string, std::string> cases[] = {
      {"return probe:unsigned()", "nil"},
      {"return probe:unsigned(nil)", "nil"},
      {"return probe:unsigned(0)", "0"},
      {"return probe:unsigned(7.9)", "7"},
      {"return probe:unsigned('12')", "12"},
      {"return probe:unsigned(-1)",
       prefix + "unsigned`: error converting Lua integer to usize (out of range)"},
      {"return probe:unsigned(-0.5)", "0"},
      {"return probe:unsigned(-1.5)",
       prefix + "unsigned`: error converting Lua number to usize (out of range)"},
      {"return probe:unsigned(0/0)",
       prefix + "unsigned`: error converting Lua number to usize (out of range)"},
      {"return probe:unsigned(2^64)",
       prefix + "unsigned`: error converting Lua number to usize (out of range)"},
      {"return probe:unsigned('x')",
       prefix + "unsigned`: error converting Lua string to usize (expected number or string "
                "coercible to number)"},
      {"return probe:unsigned({})",
       prefix + "unsigned`: error converting Lua table to usize (expected number or string "
                "coercible to number)"},
      {"return probe:signed(-4)", "-4"},
      {"return probe:signed(-4.7)", "-4"},
      {"return probe:signed(2^63)",
       prefix + "signed`: error converting Lua number to isize (out of range)"},
      {"return probe:signed()",
       prefix + "signed`: error converting Lua nil to isize (expected number or string coercible "
                "to number)"},
      {"return probe:text('hé')", "hé"},
      {"return probe:text(12)", "12"},
      {"return probe:text(true)",
       prefix + "text`: error converting Lua boolean to String (expected string or number)"},
      {"return probe:text()",
       prefix + "text`: error converting Lua nil to String (expected string or number)"},
      {"return probe:text('\\xff')",
       prefix + "text`: error converting Lua string to UTF-8 text (invalid utf-8 sequence of 1 "
                "bytes from index 0)"},
      {"return probe:pane(pane)", "3"},
      {"return probe:pane(3)",
       prefix + "pane`: error converting Lua integer to userdata (expected userdata of type "
                "mux_lua::pane::MuxPane)"},
      {"return probe:pane()",
       prefix + "pane`: error converting Lua nil to userdata (expected userdata of type "
                "mux_lua::pane::MuxPane)"},
      {"return probe:pane(tab)", prefix + "pane`: userdata is not expected type"},
  };
  for (const auto& [code, expected] : cases) EXPECT_EQ(eval(code), expected) << code;
}

}  // namespace
}  // namespace lua_api
