// corvane.url from Lua: parse and its Url objects field by field, encode,
// and the errors a script sees for bad arguments and bad URLs.

#include "lua-api/url-funcs/url-functions.h"

#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "lua-api/corvane/lua-context.h"
#include "lua-support/module-registry.h"
#include "test-support/lua-chunk.h"

namespace lua_api::url_funcs {
namespace {

// show(v): strings quoted, nil and numbers as Lua prints them, bytes above
// 0x7E as \xHH so that undecoded paths can be compared.
constexpr std::string_view kPrelude = R"(
  url = require('corvane').url
  function show(v)
    if type(v) ~= 'string' then return tostring(v) .. ':' .. (math.type(v) or type(v)) end
    return '"' .. v:gsub('[\128-\255]', function(c) return string.format('\\x%02X', c:byte()) end) .. '"'
  end
)";

class UrlFunctionsTest : public testing::Test {
 protected:
  void SetUp() override {
    static std::once_flag once;
    std::call_once(once, [] { lua_support::add_context_setup_func(register_module); });
    auto made = make_lua_context("", LuaSearchDirs{"/h", {"/c"}, "/d"});
    ASSERT_TRUE(made) << made.error().to_string();
    lua_ = *made;
    L = lua_->get();
    auto ran = test_support::run_lua_chunk(L, kPrelude);
    ASSERT_TRUE(ran) << ran.error();
  }

  // show() of what `expression` gives, or "error: " and its message.
  std::string eval(const std::string& expression) {
    lua_support::StackGuard guard(L);
    auto ran = test_support::run_lua_chunk(
        L,
        "local ok, v = pcall(function() return " + expression +
            " end) if ok then return show(v) end return 'error: ' .. tostring(v)",
        1);
    if (!ran) return "chunk failed: " + ran.error();
    return lua_tostring(L, -1);
  }

  lua_support::LuaContext lua_;
  lua_State* L = nullptr;
};

TEST_F(UrlFunctionsTest, ParsedFields) {
  const std::pair<std::string, std::string> cases[] = {
      {"url.parse('FILE:///tmp/a%20b').scheme", R"("file")"},
      {"url.parse('FILE:///tmp/a%20b').username", R"("")"},
      {"url.parse('FILE:///tmp/a%20b').password", "nil:nil"},
      {"url.parse('FILE:///tmp/a%20b').host", "nil:nil"},
      {"url.parse('FILE:///tmp/a%20b').port", "nil:nil"},
      {"url.parse('FILE:///tmp/a%20b').path", R"("/tmp/a%20b")"},
      {"url.parse('FILE:///tmp/a%20b').query", "nil:nil"},
      {"url.parse('FILE:///tmp/a%20b').fragment", "nil:nil"},
      {"url.parse('FILE:///tmp/a%20b').file_path", R"("/tmp/a b")"},
      {"tostring(url.parse('FILE:///tmp/a%20b'))", R"("file:///tmp/a%20b")"},
      {"url.parse('ftp://host:21/x').port", "nil:nil"},
      {"url.parse('ftp://host:2121/x').port", "2121:integer"},
      {"url.parse('ssh://host:22').port", "22:integer"},
      {"url.parse('ssh://host:22').path", R"("")"},
      {"url.parse('ssh://host:22').file_path", "nil:nil"},
      {"url.parse('x:y').path", R"("y")"},
      {"url.parse('x:y').host", "nil:nil"},
      {"url.parse('ssh://me@h/').username", R"("me")"},
      {"url.parse('ssh://me@h/').password", "nil:nil"},
      {"url.parse('ssh://me:pw@h/').password", R"("pw")"},
      {"url.parse('ssh://h/p?').query", R"("")"},
      {"url.parse('ssh://h/p').query", "nil:nil"},
      {"url.parse('ssh://h/p#').fragment", R"("")"},
      {"url.parse('ssh://h/srv/x').file_path", R"("/srv/x")"},
      {"url.parse('file:///%FF').file_path", R"("/\xFF")"},
      {"tostring(url.parse('ssh://h/'))", R"("ssh://h/")"},
  };
  for (const auto& [expression, want] : cases) EXPECT_EQ(eval(expression), want) << expression;
}

TEST_F(UrlFunctionsTest, ObjectIsSealed) {
  EXPECT_EQ(eval("url.parse('ssh://h/').foo"), "error: attempt to get an unknown field 'foo'");
  EXPECT_EQ(eval("getmetatable(url.parse('ssh://h/'))"), "false:boolean");
  EXPECT_EQ(eval("url.parse('ssh://h/') == url.parse('ssh://h/')"), "false:boolean");
  EXPECT_EQ(eval("(function() local u = url.parse('ssh://h/') u.host = 'x' end)()"),
            "error: test:1: attempt to index a Url value (local 'u')");
}

TEST_F(UrlFunctionsTest, ParseFailures) {
  const std::pair<std::string, std::string> cases[] = {
      {"url.parse('')", "error: relative URL without a base while parsing  as URL"},
      {"url.parse('/tmp/x')", "error: relative URL without a base while parsing /tmp/x as URL"},
      {"url.parse('ftp://')", "error: empty host while parsing ftp:// as URL"},
      {"url.parse('http://h:99999/')", "error: invalid port number while parsing http://h:99999/ as URL"},
      {"url.parse(42)", "error: relative URL without a base while parsing 42 as URL"},
      {"url.parse('a\\xFF')",
       "error: bad argument #1: error converting Lua string to String (invalid utf-8 sequence of 1 bytes from index 1)"},
      {"url.parse()", "error: bad argument #1: error converting Lua nil to String (expected string or number)"},
      {"url.parse(true)",
       "error: bad argument #1: error converting Lua boolean to String (expected string or number)"},
      {"url.parse(url.parse('ssh://h/'))",
       "error: bad argument #1: error converting Lua userdata to String (expected string or number)"},
      {"url.encode({})", "error: bad argument #1: error converting Lua table to String (expected string or number)"},
      {"url.parse('\\xE2\\x82')",
       "error: bad argument #1: error converting Lua string to String (incomplete utf-8 byte sequence from index 0)"},
  };
  for (const auto& [expression, want] : cases) EXPECT_EQ(eval(expression), want) << expression;
}

TEST_F(UrlFunctionsTest, Encode) {
  EXPECT_EQ(eval("url.encode('a b&c=d/\\u{e9}')"), R"("a%20b%26c%3Dd%2F%C3%A9")");
  EXPECT_EQ(eval("url.encode('A-Z_a.z*0~9')"), R"("A-Z_a.z*0%7E9")");
  EXPECT_EQ(eval("url.encode('')"), R"("")");
  EXPECT_EQ(eval("url.encode(42)"), R"("42")");
  EXPECT_EQ(eval("url.encode(1.5)"), R"("1.5")");
}

}  // namespace
}  // namespace lua_api::url_funcs
