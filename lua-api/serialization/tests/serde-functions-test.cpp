// corvane.serde from Lua: documents of each format decoded into Lua values,
// Lua values encoded, the failures with their exact texts, the nesting
// limits, and the JSON and TOML output read by Python's own readers.

#include "lua-api/serialization/serde-functions.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "lua-support/lua-state.h"
#include "test-support/command-output.h"
#include "test-support/lua-chunk.h"
#include "test-support/temp-dir.h"

namespace lua_api::serialization {
namespace {

// show(v): a canonical text of a Lua value. Numbers by tostring (so 1 and
// 1.0 differ), strings quoted, table keys sorted, integer keys in brackets.
constexpr std::string_view kPrelude = R"(
  corvane = require 'corvane'
  serde = corvane.serde
  function show(v)
    if type(v) == 'table' then
      local keys = {}
      for k in pairs(v) do keys[#keys + 1] = k end
      table.sort(keys, function(a, b)
        if type(a) ~= type(b) then return type(a) < type(b) end
        return a < b
      end)
      local parts = {}
      for _, k in ipairs(keys) do
        local name = type(k) == 'string' and string.format('%q', k) or '[' .. tostring(k) .. ']'
        parts[#parts + 1] = name .. '=' .. show(v[k])
      end
      return '{' .. table.concat(parts, ',') .. '}'
    elseif type(v) == 'string' then
      return string.format('%q', v)
    end
    return tostring(v)
  end
  function nested(depth, leaf)
    local v = leaf
    for _ = 1, depth do v = { v } end
    return v
  end
)";

class SerdeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto state = lua_support::LuaState::create();
    ASSERT_TRUE(state) << state.error().to_string();
    lua_ = *state;
    L = lua_->get();
    auto registered = register_module(L);
    ASSERT_TRUE(registered) << registered.error().to_string();
    auto ran = test_support::run_lua_chunk(L, kPrelude);
    ASSERT_TRUE(ran) << ran.error();
    // The binding layer's null, another light userdata, and a userdata
    // whose metatable the tests fill in.
    lua_pushlightuserdata(L, nullptr);
    lua_setglobal(L, "null");
    static int anything = 0;
    lua_pushlightuserdata(L, &anything);
    lua_setglobal(L, "pointer");
    lua_newuserdatauv(L, 1, 0);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "object_meta");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "object");
  }

  // The text that `code` returns, or its error text prefixed by "error: ".
  std::string run(std::string_view code) {
    auto ran = test_support::run_lua_chunk(L, code, 1);
    if (!ran) return "error: " + ran.error();
    size_t len = 0;
    const char* s = luaL_tolstring(L, -1, &len);
    std::string text(s, len);
    lua_pop(L, 2);
    return text;
  }

  // What `function(input)` gives for the text `input`, shown; or the error.
  std::string call(std::string_view function, std::string_view input) {
    lua_pushlstring(L, input.data(), input.size());
    lua_setglobal(L, "input");
    return run("local ok, v = pcall(" + std::string(function) +
               ", input) if ok then return show(v) end return 'error: ' .. v");
  }

  // What `function` makes of the value of the Lua expression `expression`
  // (of no argument when it is empty).
  std::string encode(std::string_view function, std::string_view expression) {
    const std::string argument = expression.empty() ? "" : ", " + std::string(expression);
    return run("local ok, v = pcall(" + std::string(function) + argument +
               ") if ok then return v end return 'error: ' .. v");
  }

  lua_support::LuaContext lua_;
  lua_State* L = nullptr;
};

struct Case {
  std::string_view input;
  std::string_view expected;
};

TEST_F(SerdeTest, JsonDocumentsDecode) {
  const Case cases[] = {
      {R"([1, null, 3])", "{[1]=1,[3]=3}"},
      {R"({"a": null})", "{}"},
      {R"({"1": true, "x": false})", R"({"1"=true,"x"=false})"},
      {" \t\r\n[] \n", "{}"},
      {"9223372036854775807", "9223372036854775807"},
      {"9223372036854775808", "9.2233720368548e+18"},
      {"18446744073709551616", "1.844674407371e+19"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"1", "1"},
      {"1.0", "1.0"},
      {"1e2", "100.0"},
      {"-0", "0"},
      {"null", "nil"},
      {R"("\u00e9\ud83d\ude00\/\"\\\t")", "\"\xc3\xa9\xf0\x9f\x98\x80/\\\"\\\\\\9\""},
      {R"("nul\u0000byte")", R"("nul\0byte")"},
      {R"({"b": 1, "a": 2, "b": 3})", R"({"a"=2,"b"=3})"},
      {R"({"k": [{"x": -1.5}, [], {}]})", R"({"k"={[1]={"x"=-1.5},[2]={},[3]={}}})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call("serde.json_decode", c.input), c.expected) << c.input;
    EXPECT_EQ(call("corvane.json_parse", c.input), c.expected) << c.input;
  }
  // A number argument is read as its text.
  EXPECT_EQ(run("return show(serde.json_decode(42))"), "42");
  EXPECT_EQ(run("return show(serde.json_decode(2.5))"), "2.5");
}

TEST_F(SerdeTest, InvalidJsonFailsWithTheReadersMessage) {
  const Case cases[] = {
      {"1 2",
       "parse error at line 1, column 3: syntax error while parsing value - unexpected number "
       "literal; expected end of input"},
      {"",
       "parse error at line 1, column 1: syntax error while parsing value - unexpected end of "
       "input; expected '[', '{', or a literal"},
      {"[1,]",
       "parse error at line 1, column 4: syntax error while parsing value - unexpected ']'; "
       "expected '[', '{', or a literal"},
      {"{\"a\":\n 1,}",
       "parse error at line 2, column 4: syntax error while parsing object key - unexpected "
       "'}'; expected string literal"},
      {"// note\n1",
       "parse error at line 1, column 1: syntax error while parsing value - invalid literal; "
       "last read: '/'"},
      {"NaN",
       "parse error at line 1, column 1: syntax error while parsing value - invalid literal; "
       "last read: 'N'"},
      {R"("\ud800")",
       "parse error at line 1, column 8: syntax error while parsing value - invalid string: "
       "surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF; last read: '\"\\ud800\"'"},
      {"[1e400]", "number overflow parsing '1e400'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call("serde.json_decode", c.input), "error: " + std::string(c.expected)) << c.input;
  }
}

TEST_F(SerdeTest, JsonNestingBudgetAllows127Levels) {
  EXPECT_EQ(run("local v = serde.json_decode(('['):rep(127) .. (']'):rep(127)) "
                "local d = 0 while type(v) == 'table' do d = d + 1 v = v[1] end return d"),
            "127");
  // A syntax error before the budget runs out is reported as such.
  EXPECT_EQ(call("serde.json_decode", std::string(100, '[') + "}" + std::string(50, '[')),
            "error: parse error at line 1, column 101: syntax error while parsing value - "
            "unexpected '}'; expected '[', '{', or a literal");
  const std::string deep = "\n " + std::string(128, '[') + std::string(128, ']');
  EXPECT_EQ(call("serde.json_decode", deep),
            "error: parse error at line 2, column 129: arrays and objects nested deeper than "
            "127 levels");
  const std::string mixed = R"({"a":"[[[{{{","b":)" + std::string(127, '[');
  EXPECT_EQ(call("serde.json_decode", mixed),
            "error: parse error at line 1, column 145: arrays and objects nested deeper than 127 "
            "levels");
}

TEST_F(SerdeTest, DecodersTakeOnlyUtf8TextOrNumbers) {
  const Case cases[] = {
      {"{}", "error converting Lua table to String (expected string or number)"},
      {"", "error converting Lua nil to String (expected string or number)"},
      {"true", "error converting Lua boolean to String (expected string or number)"},
      {"'ok\\xff'",
       "error converting Lua string to String (invalid utf-8 sequence of 1 bytes from index 2)"},
  };
  for (const std::string_view function :
       {"serde.json_decode", "serde.yaml_decode", "serde.toml_decode", "corvane.json_parse"}) {
    for (const Case& c : cases) {
      EXPECT_EQ(encode(function, c.input), "error: bad argument #1: " + std::string(c.expected))
          << function << " " << c.input;
    }
  }
}

TEST_F(SerdeTest, JsonEncodings) {
  const Case cases[] = {
      {"{}", "{}"},
      {"serde.json_decode('[]')", "{}"},
      {"{1, 2, 3}", "[1,2,3]"},
      {"{b = 1, a = 2, B = 3}", R"({"B":3,"a":2,"b":1})"},
      {"{ab = 1, a = 2, [''] = 3}", R"({"":3,"a":2,"ab":1})"},
      {"3", "3"},
      {"3.0", "3.0"},
      {"-2", "-2"},
      {"0.1", "0.1"},
      {"-0.0", "-0.0"},
      {"1e300", "1e+300"},
      {"math.maxinteger", "9223372036854775807"},
      {"math.mininteger", "-9223372036854775808"},
      {"nil", "null"},
      {"null", "null"},
      {"{x = nil}", "{}"},
      {"true", "true"},
      {"{false, {n = null}}", R"([false,{"n":null}])"},
      {"'\\27[0m'", R"("\u001b[0m")"},
      {"'\\xc3\\xa9/\\127'", "\"\xc3\xa9/\x7f\""},
      {"'q\"\\\\\\b\\f\\n\\r\\t\\1'", R"("q\"\\\b\f\n\r\t\u0001")"},
      {"setmetatable({}, {__index = function(_, k) return k == 1 and 'x' or nil end})", "[]"},
      {"(function() local t = {} t.self = t return t end)()", R"({"self":null})"},
      {"(function() local t = {1} return {t, t, {t}} end)()", "[[1],null,[null]]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encode("serde.json_encode", c.input), c.expected) << c.input;
    EXPECT_EQ(encode("corvane.json_encode", c.input), c.expected) << c.input;
  }
  EXPECT_EQ(run("return serde.json_encode()"), "null");
  EXPECT_EQ(run("return serde.json_encode(1, print)"), "1");
}

TEST_F(SerdeTest, ATableMetTwiceIsWrittenOnceInTraversalOrder) {
  const std::string text =
      encode("serde.json_encode", "(function() local s = {1} return {a = s, b = s} end)()");
  EXPECT_TRUE(text == R"({"a":[1],"b":null})" || text == R"({"a":null,"b":[1]})") << text;
}

TEST_F(SerdeTest, PrettyJsonIndentsByTwoSpaces) {
  const Case cases[] = {
      {"{b = 1, a = 2, B = 3}", "{\n  \"B\": 3,\n  \"a\": 2,\n  \"b\": 1\n}"},
      {"{}", "{}"},
      {"{1, {}, {x = {true}}}", "[\n  1,\n  {},\n  {\n    \"x\": [\n      true\n    ]\n  }\n]"},
      {"'\\27'", R"("\u001b")"},
      {"2", "2"},
  };
  for (const Case& c : cases) EXPECT_EQ(encode("serde.json_encode_pretty", c.input), c.expected);
}

TEST_F(SerdeTest, ValuesThatCannotBeEncoded) {
  const Case cases[] = {
      {"0/0", "error converting Lua number to JsonValue (unable to represent NaN as json float)"},
      {"1/0", "error converting Lua number to JsonValue (unable to represent inf as json float)"},
      {"-1/0", "error converting Lua number to JsonValue (unable to represent -inf as json float)"},
      {"print", "error converting Lua function to JsonValue"},
      {"coroutine.create(print)", "error converting Lua thread to JsonValue"},
      {"pointer", "error converting Lua userdata to JsonValue"},
      {"'\\xff'",
       "error converting Lua string to UTF-8 text (invalid utf-8 sequence of 1 bytes from index "
       "0)"},
      {"io.stdout",
       "error converting Lua userdata to corvane_dynamic::Value (no __corvane_to_dynamic "
       "metadata)"},
      {"{1, 2, nil, 4}",
       "error converting Lua integer to numeric array index (Unexpected key 4 for array style "
       "table)"},
      {"{1, 2, x = 1}",
       "error converting Lua string to numeric array index (Unexpected key \"x\" for array style "
       "table)"},
      {"{[2] = 'b'}", "error converting Lua integer to string (json object keys must be strings)"},
      {"{[1.5] = 'b'}", "error converting Lua number to string (json object keys must be strings)"},
      {"{[{}] = 1}", "error converting Lua table to string (json object keys must be strings)"},
      {"{[print] = 1}", "error converting Lua function to JsonValue"},
      {"{a = {f = print}}",
       "error converting Lua table to value (while processing \"a\": error converting Lua "
       "function to value (while processing \"f\": error converting Lua function to "
       "JsonValue))"},
      {"{['q\"'] = 0/0}",
       "error converting Lua number to value (while processing \"q\\\"\": error converting Lua "
       "number to JsonValue (unable to represent NaN as json float))"},
      // Array elements are not wrapped; the object inside is.
      {"{{x = print}}",
       "error converting Lua function to value (while processing \"x\": error converting Lua "
       "function to JsonValue)"},
  };
  for (const std::string_view function :
       {"serde.json_encode", "serde.json_encode_pretty", "serde.yaml_encode"}) {
    for (const Case& c : cases) {
      EXPECT_EQ(encode(function, c.input), "error: " + std::string(c.expected))
          << function << " " << c.input;
    }
  }
  // TOML first needs a table around the value.
  EXPECT_EQ(encode("serde.toml_encode", "{n = 0/0}"),
            "error: error converting Lua number to value (while processing \"n\": error "
            "converting Lua number to JsonValue (unable to represent NaN as json float))");
}

TEST_F(SerdeTest, UserdataEncodeAsTheirPlainData) {
  const Case cases[] = {
      {"function() return {b = 1, a = {1.5, 'x', true}} end", R"({"a":[1.5,"x",true],"b":1})"},
      {"function() return -3 end", "-3"},
      {"function(u) assert(u == object) return nil end", "null"},
      {"function() error('broken', 0) end",
       "error: error converting Lua userdata to corvane_dynamic::Value (error calling "
       "__corvane_to_dynamic: broken)"},
      {"'not a function'",
       "error: error converting Lua userdata to corvane_dynamic::Value (no __corvane_to_dynamic "
       "metadata)"},
      {"function() return {0/0} end", "error: number NaN cannot be represented in json"},
      {"function() return {x = -1/0} end", "error: number -inf cannot be represented in json"},
      {"function() return {[2] = 'x'} end", "error: Cannot convert `I64` to `String`"},
      {"function() return print end",
       "error: error converting Lua function to corvane_dynamic::Value"},
  };
  for (const Case& c : cases) {
    auto set = test_support::run_lua_chunk(
        L, "object_meta.__corvane_to_dynamic = " + std::string(c.input));
    ASSERT_TRUE(set) << set.error();
    EXPECT_EQ(encode("serde.json_encode", "object"), c.expected) << c.input;
  }
  ASSERT_TRUE(test_support::run_lua_chunk(L,
                                          "object_meta.__corvane_to_dynamic = function() "
                                          "return {k = 'v'} end"));
  EXPECT_EQ(encode("serde.json_encode", "{a = object, b = {object}}"),
            R"({"a":{"k":"v"},"b":[{"k":"v"}]})");
  EXPECT_EQ(encode("serde.toml_encode", "object"), "k = \"v\"\n");
}

TEST_F(SerdeTest, NestingDeeperThan512LevelsFails) {
  EXPECT_EQ(run("return #serde.json_encode(nested(512, 1))"), "1025");
  for (const std::string_view function : {"serde.json_encode", "serde.json_encode_pretty",
                                          "serde.yaml_encode", "serde.toml_encode"}) {
    EXPECT_EQ(encode(function, "nested(513, 1)"), "error: value nested deeper than 512 levels")
        << function;
    EXPECT_EQ(encode(function, "{a = nested(10000, 1)}"),
              "error: value nested deeper than 512 levels")
        << function;
  }
  // The Lua state is still usable afterwards.
  EXPECT_EQ(encode("serde.json_encode", "{1}"), "[1]");

  const std::string yaml_deep = std::string(600, '[') + std::string(600, ']');
  EXPECT_EQ(call("serde.yaml_decode", yaml_deep), "error: value nested deeper than 512 levels");
  const std::string yaml_deeper = std::string(5000, '[') + std::string(5000, ']');
  EXPECT_EQ(call("serde.yaml_decode", yaml_deeper), "error: value nested deeper than 512 levels");
  std::string toml_deep = "[t";
  for (int i = 0; i < 600; ++i) toml_deep += ".t";
  toml_deep += "]\nx = 1\n";
  EXPECT_EQ(call("serde.toml_decode", toml_deep), "error: value nested deeper than 512 levels");
}

// The TOML library recurses once per table level, so a text whose dotted
// keys could nest deeper than the limit is refused before it is parsed.
TEST_F(SerdeTest, TomlTextsThatCouldNestTooDeeplyFailBeforeParsing) {
  auto dotted = [](int dots) {
    std::string key = "t";
    for (int i = 0; i < dots; ++i) key += ".t";
    return key;
  };
  std::string inline_levels = "a = ";
  for (int i = 0; i < 250; ++i) inline_levels += "{" + dotted(100) + " = ";
  inline_levels += "1" + std::string(250, '}') + "\n";
  for (const std::string& text :
       {"[" + dotted(100000) + "]\n", dotted(100000) + " = 1\n", "[[" + dotted(600) + "]]\n",
        "[" + dotted(300) + "]\n" + dotted(300) + " = 1\n", inline_levels}) {
    EXPECT_EQ(call("serde.toml_decode", text), "error: value nested deeper than 512 levels")
        << text.substr(0, 40);
  }
  // Dots in values, strings and comments do not count.
  std::string floats = "a = [\n";
  for (int i = 0; i < 2000; ++i) floats += "  1.5, 2.25,  # 3.5.6\n";
  floats += "]\n";
  lua_pushlstring(L, floats.data(), floats.size());
  lua_setglobal(L, "input");
  EXPECT_EQ(run("return #serde.toml_decode(input).a"), "4000");
  const std::string dots(3000, '.');
  const std::string texts = "s = \"" + dots + "\"\nl = '" + dots + "'\nm = \"\"\"\n" + dots +
                            "\\\"\"\"" + dots + "\"\"\"\"\nn = '''" + dots + "'''\n\"" + dots +
                            "\" = 1\n";
  lua_pushlstring(L, texts.data(), texts.size());
  lua_setglobal(L, "input");
  EXPECT_EQ(run("local t = serde.toml_decode(input) return #t.s + #t.l + #t.m + #t.n + t['" + dots +
                "']"),
            std::to_string(3000 + 3000 + (3000 + 3 + 3000 + 1) + 3000 + 1));
  EXPECT_EQ(run("local v = serde.toml_decode('" + dotted(500) +
                " = 1') local d = 0 while type(v) == 'table' do d = d + 1 v = v.t end return d"),
            "501");
}

TEST_F(SerdeTest, YamlDocumentsDecode) {
  const Case cases[] = {
      {".nan", "nil"},
      {"-.inf", "nil"},
      {"", "nil"},
      {"~", "nil"},
      {"true", "true"},
      {"False", "false"},
      {"'123'", R"("123")"},
      {"!!str 12", R"("12")"},
      {"12", "12"},
      {"-12", "-12"},
      {"0x1F", "31"},
      {"0o17", "15"},
      {"18446744073709551616", "1.844674407371e+19"},
      {"1.5", "1.5"},
      {"1e3", "1000.0"},
      {"yes", R"("yes")"},
      {"a: 1\nb: [x, 'y', 2.5, null]\n", R"({"a"=1,"b"={[1]="x",[2]="y",[3]=2.5}})"},
      {"1: one\ntrue: yes\n", R"({"1"="one","true"="yes"})"},
      {"a: |\n  line\n  two\n", R"({"a"="line\
two\
"})"},
      {"a: &x [1, 2]\nb: *x\n", R"({"a"={[1]=1,[2]=2},"b"={[1]=1,[2]=2}})"},
      {"- {k: v}\n- []\n", R"({[1]={"k"="v"},[2]={}})"},
      {"a: 1\na: 2\n", R"({"a"=2})"},
      {"\xc3\xa9: \"\\u00e9\\x41\"\n", "{\"\xc3\xa9\"=\"\xc3\xa9\x41\"}"},
  };
  for (const Case& c : cases) EXPECT_EQ(call("serde.yaml_decode", c.input), c.expected) << c.input;
}

TEST_F(SerdeTest, InvalidYamlFails) {
  const Case cases[] = {
      {"a: [1", "end of sequence flow not found (line 1, column 1)"},
      {"a: 1\n---\nb: 2\n", "a YAML text with more than one document cannot be decoded"},
      {"a: &x [*x]", "an alias cannot refer to a node that contains it (line 1, column 8)"},
      {"a: *nowhere", "the referenced anchor is not defined (line 1, column 4)"},
      {"[1, 2]: x", "a mapping key must be a text, number or boolean (line 1, column 1)"},
      {"~: x", "a mapping key must be a text, number or boolean, not null (line 1, column 1)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call("serde.yaml_decode", c.input), "error: " + std::string(c.expected)) << c.input;
  }
  // Each level repeats the one before ten times: 10^7 values from a few
  // hundred bytes.
  std::string laughs = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
  for (int i = 1; i <= 7; ++i) {
    const std::string prev = "*a" + std::to_string(i - 1);
    laughs += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [";
    for (int j = 0; j < 10; ++j) laughs += (j ? ", " : "") + prev;
    laughs += "]\n";
  }
  EXPECT_EQ(call("serde.yaml_decode", laughs),
            "error: aliases expand to more than 1000000 values (line 6, column 45)");
}

TEST_F(SerdeTest, YamlEncodingsReadBack) {
  const Case cases[] = {
      {"{b = 1, a = {1, 2}}", "a:\n  - 1\n  - 2\nb: 1"},
      {"{}", "{}"},
      {"nil", "~"},
      {"{x = {}}", "x:\n  {}"},
      // yes, y and n are text to YAML 1.2 but booleans to YAML 1.1 readers:
      // quoted, they read the same to both.
      {"{s = 'true', t = '', n = '12', f = '1.5', y = 'yes', z = '~'}",
       "f: \"1.5\"\n\"n\": \"12\"\ns: \"true\"\nt: \"\"\n\"y\": \"yes\"\nz: \"~\""},
      {"{'line\\u{2028}sep'}", "- \"line\\u2028sep\""},
      {"{e = 2.0, g = 0.1, h = -3}", "e: 2.0\ng: 0.1\nh: -3"},
      {"{['1'] = 'one', ['a b'] = 'x\\ny'}", "\"1\": one\na b: \"x\\ny\""},
      {"'\\27[0m'", "\"\\x1b[0m\""},
  };
  for (const Case& c : cases) {
    const std::string yaml = encode("serde.yaml_encode", c.input);
    EXPECT_EQ(yaml, c.expected) << c.input;
    // And the document decodes to what the value encodes to in JSON.
    lua_pushlstring(L, yaml.data(), yaml.size());
    lua_setglobal(L, "input");
    EXPECT_EQ(run("return serde.json_encode(serde.yaml_decode(input))"),
              run("return serde.json_encode(" + std::string(c.input) + ")"))
        << c.input;
  }
}

TEST_F(SerdeTest, YamlTextsThatLookLikeOtherThingsReadBackAsText) {
  const std::string_view texts[] = {
      "- a",
      ": x",
      "a: b",
      "#c",
      "x #c",
      " lead",
      "trail ",
      "'q'",
      "\"dq\"",
      "[x]",
      "{y}",
      "null",
      "NULL",
      "Null",
      "0x10",
      "0o7",
      "1e3",
      "+1",
      "-0",
      ".5",
      ".inf",
      "-.INF",
      ".NaN",
      "-",
      "?",
      "? x",
      "@x",
      "`x",
      "%x",
      "!x",
      "&x",
      "*x",
      "|",
      ">",
      "---",
      "...",
      "tab\there",
      "cr\rhere",
      "line\nbreak",
      "caf\xc3\xa9",
      "\xe2\x80\xa8sep",
      "",
      "~",
      "y",
      "no",
      "on",
  };
  for (const std::string_view text : texts) {
    lua_pushlstring(L, text.data(), text.size());
    lua_setglobal(L, "input");
    EXPECT_EQ(run("local back = serde.yaml_decode(serde.yaml_encode({[input] = input, "
                  "list = {input}})) "
                  "return tostring(back[input] == input and back.list[1] == input)"),
              "true")
        << text;
  }
  // Another reader agrees: PyYAML (a YAML 1.1 reader, where y, no and on
  // are booleans unless quoted) reads every text back as the same text, as
  // a key and in a list.
  lua_newtable(L);
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    lua_pushlstring(L, texts[i].data(), texts[i].size());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  lua_setglobal(L, "texts");
  const std::string yaml =
      run("local doc = {list = texts, keys = {}} "
          "for _, t in ipairs(texts) do doc.keys[t] = t end return serde.yaml_encode(doc)");
  test_support::TempDir dir;
  const std::string path = dir.file("texts.yaml", yaml);
  auto python = test_support::command_output(
      "/usr/bin/python3 -c 'import sys, yaml; d = yaml.safe_load(open(sys.argv[1], "
      "encoding=\"utf-8\")); "
      "print(\"\\n\".join(t.encode().hex() + \" \" + str(d[\"keys\"].get(t) == t) "
      "for t in d[\"list\"]))' " +
      test_support::shell_quote(path));
  ASSERT_TRUE(python) << yaml;
  std::string expected;
  for (const std::string_view text : texts) {
    for (const unsigned char c : text) expected += fmt::format("{:02x}", c);
    expected += " True\n";
  }
  EXPECT_EQ(*python, expected) << yaml;
  const std::string long_key(2000, 'k');
  lua_pushlstring(L, long_key.data(), long_key.size());
  lua_setglobal(L, "input");
  EXPECT_EQ(run("return serde.yaml_decode(serde.yaml_encode({[input] = 1}))[input]"), "1");
}

TEST_F(SerdeTest, TomlDocumentsDecode) {
  const Case cases[] = {
      {"a = 1\nb = -2\nc = 1.5\nd = 1979-05-27T07:32:00Z\ne = 2.0\n",
       R"({"a"=1,"b"=-2,"c"=1.5,"d"={"$__toml_private_datetime"="1979-05-27T07:32:00Z"},"e"=2.0})"},
      {"t = 07:32:00\nday = 1979-05-27\n",
       R"({"day"={"$__toml_private_datetime"="1979-05-27"},"t"={"$__toml_private_datetime"="07:32:00"}})"},
      {"f = inf\ng = nan\nh = 'x'\n", R"({"h"="x"})"},
      {"big = 9223372036854775807\n", R"({"big"=9223372036854775807})"},
      {"[t]\nx = \"\\u00e9\"\n[[arr]]\nk = 1\n[[arr]]\nk = [true, false]\n",
       "{\"arr\"={[1]={\"k\"=1},[2]={\"k\"={[1]=true,[2]=false}}},\"t\"={\"x\"=\"\xc3\xa9\"}}"},
      {"", "{}"},
  };
  for (const Case& c : cases) EXPECT_EQ(call("serde.toml_decode", c.input), c.expected) << c.input;

  const Case errors[] = {
      {"a = ", "Error while parsing key-value pair: encountered end-of-file (line 1, column 5)"},
      {"a = 1\na = 2\n",
       "Error while parsing key-value pair: cannot redefine existing integer 'a' (line 2, "
       "column 5)"},
      {"a = 1 b = 2",
       "Error while parsing key-value pair: expected a comment or whitespace, saw 'b' (line 1, "
       "column 7)"},
  };
  for (const Case& c : errors) {
    EXPECT_EQ(call("serde.toml_decode", c.input), "error: " + std::string(c.expected)) << c.input;
  }
}

TEST_F(SerdeTest, TomlEncodings) {
  struct TomlCase {
    std::string_view input;
    std::string_view one_line;
    std::string_view pretty;
  };
  const TomlCase cases[] = {
      {"{a = {1, 2}}", "a = [1, 2]\n", "a = [\n    1,\n    2,\n]\n"},
      {"{a = {1}}", "a = [1]\n", "a = [1]\n"},
      {"{}", "", ""},
      {"{t = {x = 1}, v = 's', b = {}}", "v = \"s\"\n\n[b]\n\n[t]\nx = 1\n",
       "v = \"s\"\n\n[b]\n\n[t]\nx = 1\n"},
      {"{a = {{x = 1}, {y = {2, 3}}}}", "a = [{ x = 1 }, { y = [2, 3] }]\n",
       "a = [\n    { x = 1 },\n    { y = [2, 3] },\n]\n"},
      {"{f = 2.0, n = -1, ['a b'] = 'q\"'}", "\"a b\" = \"q\\\"\"\nf = 2.0\nn = -1\n",
       "\"a b\" = \"q\\\"\"\nf = 2.0\nn = -1\n"},
      {"{1, 2}", "error: a TOML document must be a table, not array",
       "error: a TOML document must be a table, not array"},
      {"'x'", "error: a TOML document must be a table, not string",
       "error: a TOML document must be a table, not string"},
      {"nil", "error: a TOML document must be a table, not null",
       "error: a TOML document must be a table, not null"},
      {"{a = {n = null}}", "error: TOML cannot hold null (at a.n)",
       "error: TOML cannot hold null (at a.n)"},
      {"(function() local s = {1} return {a = {s, s}} end)()",
       "error: TOML cannot hold null (at a[1])", "error: TOML cannot hold null (at a[1])"},
  };
  for (const TomlCase& c : cases) {
    EXPECT_EQ(encode("serde.toml_encode", c.input), c.one_line) << c.input;
    EXPECT_EQ(encode("serde.toml_encode_pretty", c.input), c.pretty) << c.input;
  }
  // What is written decodes to the same value.
  for (const std::string_view function : {"serde.toml_encode", "serde.toml_encode_pretty"}) {
    EXPECT_EQ(run("local v = {a = {1, 2.5, 'x'}, t = {u = {deep = true}}, list = {{k = 1}}} "
                  "return serde.json_encode(serde.toml_decode(" +
                  std::string(function) +
                  "(v))) "
                  "== serde.json_encode(v)"),
              "true")
        << function;
  }
}

TEST_F(SerdeTest, PythonReadsTheJsonAndTomlWritten) {
  const std::string value =
      "{text = 'caf\\xc3\\xa9 \\27 \\127 \"q\" \\\\', list = {1, -2, 0.5, true}, "
      "nested = {a = {b = {}}, ['z y'] = 'x'}, big = math.maxinteger}";
  const std::string json = encode("serde.json_encode", value);
  auto python_json = test_support::command_output(
      "printf %s " + test_support::shell_quote(json) +
      " | python3 -c 'import sys, json; print(json.dumps(json.load(sys.stdin), "
      "ensure_ascii=False, sort_keys=True, separators=(\",\", \":\")), end=\"\")'");
  ASSERT_TRUE(python_json) << json;
  EXPECT_EQ(*python_json, json);

  for (const std::string_view function : {"serde.toml_encode", "serde.toml_encode_pretty"}) {
    const std::string toml = encode(function, value);
    auto python_toml = test_support::command_output(
        "printf %s " + test_support::shell_quote(toml) +
        " | python3 -c 'import sys, json, tomllib; "
        "print(json.dumps(tomllib.loads(sys.stdin.read()), "
        "ensure_ascii=False, sort_keys=True, separators=(\",\", \":\")), end=\"\")'");
    ASSERT_TRUE(python_toml) << toml;
    EXPECT_EQ(*python_toml, json) << toml;
  }
}

TEST_F(SerdeTest, TheOlderNamesAreTheSameFunctions) {
  EXPECT_EQ(run("return corvane.json_parse == serde.json_decode and "
                "corvane.json_encode == serde.json_encode"),
            "true");
  EXPECT_EQ(run("local n = 0 for _ in pairs(serde) do n = n + 1 end return n"), "8");
  // The Tondrel layer's call: decode under pcall, look at the tables.
  lua_pushstring(L, R"({"sessions":[{"id":"s1","title":"Fix build"},{"id":"s2"}]})");
  lua_setglobal(L, "input");
  EXPECT_EQ(run("local decode = (corvane.serde and corvane.serde.json_decode) or "
                "corvane.json_parse local ok, v = pcall(decode, input) "
                "return ok and v.sessions[1].title .. #v.sessions"),
            "Fix build2");
}

// An allocator that refuses to grow Lua's memory past `limit` bytes more
// than it held when installed.
struct MemoryCap {
  lua_Alloc inner = nullptr;
  void* inner_data = nullptr;
  long long grown = 0;
  long long limit = 0;

  static void* allocate(void* data, void* block, size_t old_size, size_t new_size) {
    auto* cap = static_cast<MemoryCap*>(data);
    const long long before = block == nullptr ? 0 : static_cast<long long>(old_size);
    const long long growth = static_cast<long long>(new_size) - before;
    if (growth > 0 && cap->grown + growth > cap->limit) return nullptr;
    void* result = cap->inner(cap->inner_data, block, old_size, new_size);
    if (result != nullptr || new_size == 0) cap->grown += growth;
    return result;
  }
};

TEST_F(SerdeTest, RunningOutOfMemoryFailsTheCallAndLeavesTheStateUsable) {
  ASSERT_EQ(run("big = '[' .. ('\"0123456789\",'):rep(200000) .. '1]' return #big"), "2600003");
  ASSERT_EQ(run("many = {} for i = 1, 200000 do many[i] = i end return #many"), "200000");
  MemoryCap cap;
  cap.inner = lua_getallocf(L, &cap.inner_data);
  cap.limit = 1 << 20;
  lua_setallocf(L, &MemoryCap::allocate, &cap);
  EXPECT_EQ(run("local ok, err = pcall(serde.json_decode, big) return tostring(ok) .. ' ' .. err"),
            "false not enough memory");
  EXPECT_EQ(run("local ok, err = pcall(serde.json_encode, many) return tostring(ok) .. ' ' .. err"),
            "false not enough memory");
  lua_setallocf(L, cap.inner, cap.inner_data);
  EXPECT_EQ(run("return #serde.json_decode(big)"), "200001");
}

TEST(SerdeSetupTest, FailsWhenTheModuleNamesAreTaken) {
  const Case cases[] = {
      {"package.loaded.corvane = 5",
       "cannot register module corvane as package.loaded.corvane is already set to a value of "
       "type integer"},
      {"package.loaded.corvane = {serde = true}",
       "cannot register module corvane.serde as it is already set to a value of type boolean"},
  };
  for (const Case& c : cases) {
    auto state = lua_support::LuaState::create();
    ASSERT_TRUE(state);
    lua_State* L = (*state)->get();
    ASSERT_TRUE(test_support::run_lua_chunk(L, c.input));
    auto registered = register_module(L);
    ASSERT_FALSE(registered) << c.input;
    EXPECT_EQ(registered.error().to_string(), c.expected);
    EXPECT_EQ(lua_gettop(L), 0);
  }
  // Running it again on the same state keeps one module table.
  auto state = lua_support::LuaState::create();
  ASSERT_TRUE(state);
  lua_State* L = (*state)->get();
  ASSERT_TRUE(register_module(L));
  ASSERT_TRUE(test_support::run_lua_chunk(L, "first = require('corvane').serde"));
  ASSERT_TRUE(register_module(L));
  ASSERT_TRUE(test_support::run_lua_chunk(L, "assert(require('corvane').serde == first)"));
}

}  // namespace
}  // namespace lua_api::serialization
