// corvane.url from Lua: parse and its Url objects field by field, encode,
// and the errors a script sees for bad arguments and bad URLs.

#include "lua-api/url-funcs/url-functions.h"

#include <mutex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "lua-api/corvane/lua-context.h"
#include "lua-support/module-registry.h"
#include "test-support/child-process.h"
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

// Gives each test its own Lua state with the globals url and show already defined. Tests mostly go
// through eval, which turns a Lua expression into one comparable string, whether it yields a value
// or raises.
class UrlFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::once_flag once;
    // SetUp runs for each test, but the setup function is not tied to one context, so it is added
    // once per process. It has to be added before make_lua_context, since the prelude reads
    // corvane.url from the new context.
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
    // The pcall covers the expression alone, so an error raised by the binding becomes the chunk's
    // ordinary result. For example, a failing url.parse('') comes back as "error: relative URL
    // without a base ...".
    auto ran = test_support::run_lua_chunk(
        L,
        "local ok, v = pcall(function() return " + expression +
            " end) if ok then return show(v) end return 'error: ' .. tostring(v)",
        1);
    // Reached when the chunk itself fails, for instance on a syntax error in the expression; the
    // different prefix keeps that apart from an error the binding raised.
    if (!ran) return "chunk failed: " + ran.error();
    // The std::string is built from the Lua string before the guard's destructor runs, so the text
    // is copied while it is still on the stack.
    return lua_tostring(L, -1);
  }

  lua_support::LuaContext lua_;
  lua_State* L = nullptr;
};

// The rows pin down normalization. FILE is lowered to file, and path keeps %20 while file_path
// decodes it to a space. Port 21 is the default for ftp and reads as nil, whereas 2121 stays; ssh
// has no default port in the URL standard, so 22 stays as well. An empty query after "?" is an
// empty string, but a missing one is nil.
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
  // getmetatable returns the __metatable field when there is one, and that field is false here, so
  // scripts do not get the real table.
  EXPECT_EQ(eval("getmetatable(url.parse('ssh://h/'))"), "false:boolean");
  // The metatable has no __eq, so two userdata compare by identity even when their text is the
  // same.
  EXPECT_EQ(eval("url.parse('ssh://h/') == url.parse('ssh://h/')"), "false:boolean");
  // There is no __newindex either, so Lua itself rejects the assignment. Its message carries the
  // position test:1: and takes the type name Url from the metatable; errors raised by url_index
  // carry no position.
  EXPECT_EQ(eval("(function() local u = url.parse('ssh://h/') u.host = 'x' end)()"),
            "error: test:1: attempt to index a Url value (local 'u')");
}

// Argument errors come from the conversion to text and name the argument; URL errors come later
// and quote the text. A number is converted first, so 42 fails only as a relative URL. Byte
// indexes count from 0: in a\xFF the bad byte is at 1, while \xE2\x82 begins a three-byte sequence
// at 0 that never ends. The doubled backslashes leave the escape for Lua to decode.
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

// Escaping works on UTF-8 bytes, so U+00E9 becomes the two escapes %C3%A9. The tilde is escaped
// and the asterisk is not, which differs from the unreserved set of RFC 3986.
TEST_F(UrlFunctionsTest, Encode) {
  EXPECT_EQ(eval("url.encode('a b&c=d/\\u{e9}')"), R"("a%20b%26c%3Dd%2F%C3%A9")");
  EXPECT_EQ(eval("url.encode('A-Z_a.z*0~9')"), R"("A-Z_a.z*0%7E9")");
  EXPECT_EQ(eval("url.encode('')"), R"("")");
  EXPECT_EQ(eval("url.encode(42)"), R"("42")");
  EXPECT_EQ(eval("url.encode(1.5)"), R"("1.5")");
}

// Where WHATWG parsing and Python's urllib.parse agree by design: URLs
// already in canonical form (lower-case hosts, ports that are not the
// scheme's default, percent-encoding as it would be written). Python reads
// an IPv6 host without its brackets, and a file URL's empty host and every
// absent part as empty or none; the rows write both sides alike ("-" for
// absent or empty).
TEST_F(UrlFunctionsTest, FieldsAgreeWithPythonsUrllib) {
  // The order matters: the script prints one row per URL in argument order, and the loop below
  // pairs rows with URLs by position.
  const std::vector<std::string> urls = {
      "http://user:pw@example.com:8080/p/a%2Fb?q=1&r=%20#frag",
      "http://example.com/%7Efoo/bar%20baz",
      "https://example.com:8443/",
      "http://[::1]:3000/x?y",
      "http://[2001:db8::1]/",
      "ftp://anon@ftp.example.org:2121/dir/file.txt?type=i",
      "file:///tmp/a%20b",
      "file:///home/me/notes.txt#top",
      "http://127.0.0.1:9/%E2%9C%93",
  };
  // The script's lines start at column 0 because Python would reject unexpected indentation. It
  // puts the brackets back around a host that contains a colon, so ::1 becomes [::1] before the
  // rows are compared.
  constexpr const char* kPython = R"(
import sys, urllib.parse as u
f = lambda v: '-' if v in (None, '') else str(v)
for url in sys.argv[1:]:
    p = u.urlsplit(url)
    h = p.hostname
    if h and ':' in h: h = '[' + h + ']'
    print('|'.join([p.scheme, f(p.username), f(p.password), f(h), f(p.port), p.path, f(p.query), f(p.fragment)]))
)";
  std::vector<std::string> argv = {"python3", "-c", kPython};
  // With -c, the arguments after the script text become sys.argv[1:], which is what the script
  // loops over.
  argv.insert(argv.end(), urls.begin(), urls.end());
  auto python = test_support::run_child(argv);
  // A missing interpreter or a script that exits with an error skips the test, so the comparison
  // runs only where Python works.
  if (!python || python->exit_status != 0) GTEST_SKIP() << "python3 did not run";
  std::istringstream rows(python->out);
  // Defines the Lua counterpart of the Python row, with the same eight fields in the same order
  // and the same separator. Scheme and path are not mapped to "-" on either side, so a change to
  // one formatter has to be made in the other too.
  ASSERT_TRUE(test_support::run_lua_chunk(L, R"(
    function row(text)
      local u = url.parse(text)
      local function f(v) if v == nil or v == '' then return '-' end return tostring(v) end
      return table.concat({u.scheme, f(u.username), f(u.password), f(u.host), f(u.port), u.path,
                           f(u.query), f(u.fragment)}, '|')
    end
  )"));
  for (const std::string& url : urls) {
    std::string expected;
    // If Python printed fewer rows than there are URLs, expected stays empty and the comparison
    // fails for that URL.
    std::getline(rows, expected);
    lua_support::StackGuard guard(L);
    // The URL is pasted into a single-quoted Lua literal, so an entry with a quote or a backslash
    // would need escaping first.
    auto ran = test_support::run_lua_chunk(L, "return row('" + url + "')", 1);
    ASSERT_TRUE(ran) << url << ": " << ran.error();
    EXPECT_EQ(std::string(lua_tostring(L, -1)), expected) << url;
  }
}

}  // namespace
}  // namespace lua_api::url_funcs
