// The command-line overrides: the chunk text, escaping, application in a real
// Lua context, and the same chunks run by the stock Lua interpreter.

#include "config/load/command-line-overrides.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/load/lua-chunk.h"
#include "dynamic-value/value.h"
#include "lua-api/corvane/lua-context.h"
#include "lua-support/lua-convert.h"

namespace config::load {
namespace {

namespace fs = std::filesystem;
using dynamic_value::Value;

TEST(OverrideChunk, HasTheValueUnchangedOnItsOwnLineAndEscapedInTheNilCheck) {
  const OverridePair pair{"term", R"("a\"b")"};
  const std::string sixteen(16, ' ');
  const std::string expected =
      "\n" + sixteen + "local corvane = require 'corvane';\n" +  //
      sixteen + "local value = \"a\\\"b\";\n" +                 //
      sixteen + "if value == nil then\n" +                      //
      sixteen + "    error(\"\\\"a\\\\\\\"b\\\" evaluated as nil. Check for missing quotes or "
                "other syntax issues\")\n" +
      sixteen + "end\n" +                   //
      sixteen + "config.term = value;\n" +  //
      sixteen + "return config;\n" +        //
      sixteen;
  EXPECT_EQ(override_chunk_text(pair), expected);
  // The name carries the value as typed; only the copy inside the error message is escaped.
  EXPECT_EQ(override_chunk_name(pair), R"(--config term="a\"b")");
}

TEST(OverrideChunk, EscapesTheValueTextAsTheInsideOfADoubleQuotedLiteral) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain 14", "plain 14"},
      {R"(a\b)", R"(a\\b)"},
      {R"('x' "y")", R"(\'x\' \"y\")"},
      {"t\tr\rn\n", R"(t\tr\rn\n)"},
      {std::string("nul\0!", 5), R"(nul\0!)"},
      {"\x1b[m", R"(\u{1b}[m)"},
      {"e\xCC\x81", R"(e\u{301})"},          // combining acute accent
      {"zw\xE2\x80\x8B", R"(zw\u{200b})"},   // zero-width space, a format character
      {"caf\xC3\xA9 \xE2\x9C\x93", "caf\xC3\xA9 \xE2\x9C\x93"},
  };
  for (const auto& c : cases) EXPECT_EQ(escape_value_text(c.in), c.out) << c.in;
}

// SetUp makes a new context for each test, so a global `config` left by one test cannot reach the
// next.
class OverridesInLua : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = lua_api::make_lua_context("", lua_api::LuaSearchDirs{"/nonexistent-home", {}, "/d"});
    ASSERT_TRUE(made) << made.error().to_string();
    lua_ = *made;
    L = lua_->get();
  }

  // Values compare containers by identity: tests compare debug forms.
  // Runs `script` for the configuration value, applies `pairs` and returns
  // the result as a tree.
  errors::Result<Value> apply(const std::string& script, const std::vector<OverridePair>& pairs,
                              const Value& window = Value()) {
    // Takes the script's result off the stack again on every return, including the early ones, so
    // the cases of a loop do not pile up values.
    lua_support::StackGuard guard(L);
    if (auto ran = run_chunk(L, script, "=test"); !ran) return std::unexpected(ran.error());
    if (auto applied = apply_overrides_to(L, pairs); !applied) return std::unexpected(applied.error());
    if (auto applied = apply_override_table_to(L, window); !applied) {
      return std::unexpected(applied.error());
    }
    return lua_support::lua_value_to_dynamic(L, -1);
  }

  static Value object(std::initializer_list<std::pair<Value, Value>> entries) {
    return Value(dynamic_value::Object(entries));
  }

  lua_support::LuaContext lua_;
  // Borrowed from lua_, and usable only while that holds the context.
  lua_State* L = nullptr;
};

// Pairs assign into the same table one after another, so 14 and then 16 leaves 16. The "nil" case
// gives an empty object because the pair is skipped; its chunk, if run, would raise the "evaluated
// as nil" error.
TEST_F(OverridesInLua, AssignEvaluatedValuesInOrder) {
  const struct {
    const char* label;
    std::vector<OverridePair> pairs;
    Value expected;
  } cases[] = {
      {"number", {{"font_size", "14"}}, object({{Value("font_size"), Value(std::int64_t{14})}})},
      {"quoted text", {{"term", "'xterm'"}}, object({{Value("term"), Value("xterm")}})},
      {"corvane is in scope",
       {{"term", "type(corvane) == 'table' and 'yes' or 'no'"}},
       object({{Value("term"), Value("yes")}})},
      {"nil is skipped", {{"term", "nil"}}, object({})},
      {"later pair wins",
       {{"font_size", "14"}, {"font_size", "16"}},
       object({{Value("font_size"), Value(std::int64_t{16})}})},
      {"quote inside a quoted text",
       {{"term", R"("a\"b")"}},
       object({{Value("term"), Value(R"(a"b)")}})},
  };
  for (const auto& c : cases) {
    auto got = apply("return {}", c.pairs);
    ASSERT_TRUE(got) << c.label << ": " << got.error().to_string();
    EXPECT_EQ(got->debug_string(), c.expected.debug_string()) << c.label;
  }
}

TEST_F(OverridesInLua, LeavesTheGlobalConfigAtTheTable) {
  ASSERT_TRUE(run_chunk(L, "return { marker = 1 }", "=test"));
  ASSERT_TRUE(apply_overrides_to(L, {{"font_size", "14"}}));
  lua_getglobal(L, "config");
  // Index -1 is the global and -2 the value the overrides left. A raw comparison of tables tests
  // identity, so an equal copy would fail.
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  lua_pop(L, 2);
}

// An unquoted xterm is an unset global in Lua and so nil, which the chunk reports itself. "1 +"
// and "font size" do not compile, and the chunk name in the message shows which pair was at fault.
// With "return 5" the assignment fails on indexing a number. Fragments are matched, since the
// other words are Lua's.
TEST_F(OverridesInLua, ReportsWhatWentWrong) {
  const struct {
    const char* label;
    std::string script;
    std::vector<OverridePair> pairs;
    std::vector<std::string> fragments;
  } cases[] = {
      {"unquoted word",
       "return {}",
       {{"term", "xterm"}},
       {"--config term=xterm", ":5:",
        "xterm evaluated as nil. Check for missing quotes or other syntax issues"}},
      {"not an expression", "return {}", {{"font_size", "1 +"}}, {"--config font_size=1 +"}},
      {"name that is no field name", "return {}", {{"font size", "14"}}, {"--config font size=14"}},
      {"script value is no table", "return 5", {{"font_size", "14"}}, {"index"}},
  };
  for (const auto& c : cases) {
    auto got = apply(c.script, c.pairs);
    ASSERT_FALSE(got) << c.label;
    for (const auto& fragment : c.fragments) {
      EXPECT_NE(got.error().to_string().find(fragment), std::string::npos)
          << c.label << ": " << got.error().to_string();
    }
  }
}

TEST_F(OverridesInLua, PerWindowValuesAreLaidOverTheCommandLine) {
  auto got = apply("return {}", {{"font_size", "14"}},
                   object({{Value("font_size"), Value(std::int64_t{20})}}));
  ASSERT_TRUE(got) << got.error().to_string();
  EXPECT_EQ(got->debug_string(), R"({"font_size": 20})");

  // Null, an empty object and a value that is no object must each leave the script's table as it
  // was.
  for (const Value& nothing : {Value(), object({}), Value("scalar")}) {
    auto same = apply("return { term = 'kept' }", {}, nothing);
    ASSERT_TRUE(same) << same.error().to_string();
    EXPECT_EQ(same->debug_string(), R"({"term": "kept"})");
  }

  // A non-empty object does have to be assigned, which a number cannot take. The stack must be
  // empty afterwards although this call failed halfway.
  auto not_a_table = apply("return 5", {}, object({{Value("term"), Value("x")}}));
  EXPECT_FALSE(not_a_table);
  EXPECT_EQ(lua_gettop(L), 0);
}

// The generated chunks are plain Lua: the stock interpreter runs them with
// only a stand-in corvane module and a config table.
TEST(OverrideChunkInStockLua, RunsAndAssigns) {
  // The process id keeps test runs at the same time from overwriting each other's scripts.
  const fs::path dir = fs::temp_directory_path() / ("override-chunks-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const struct {
    OverridePair pair;
    std::string check;
  } cases[] = {
      {{"font_size", "14"}, "assert(result.font_size == 14)"},
      {{"term", R"("a\"b")"}, R"(assert(result.term == 'a"b'))"},
      {{"term", "'x' .. corvane.tag"}, "assert(result.term == 'xstub')"},
  };
  for (const auto& c : cases) {
    const fs::path script = dir / "run.lua";
    {
      // The inner block ends the stream's life, which writes out and closes the file before the
      // interpreter opens it.
      std::ofstream out(script);
      // The stub in package.preload lets `require 'corvane'` succeed without a module file. Chunk
      // text and name both pass through escape_value_text, so its output must also be a literal
      // that stock Lua reads back unchanged.
      out << "package.preload.corvane = function() return { tag = 'stub' } end\n"
          << "config = {}\n"
          << "local chunk = assert(load(" << '"' << escape_value_text(override_chunk_text(c.pair)) << '"'
          << ", " << '"' << escape_value_text(override_chunk_name(c.pair)) << '"' << "))\n"
          << "local result = chunk()\n"
          << "assert(result == config)\n"
          << c.check << "\n"
          << "io.write('ok')\n";
    }
    // Error output is joined to the normal output, so a failed assert in the script appears in the
    // test's message and also spoils the comparison with "ok".
    const std::string command = "lua5.4 " + script.string() + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    EXPECT_EQ(::pclose(pipe), 0) << output;
    EXPECT_EQ(output, "ok") << c.pair.name << "=" << c.pair.value;
  }

  // The nil check's message is a valid literal too.
  {
    // Here the chunk has to fail: pcall catches the error, and the script writes its message and
    // still ends with status 0. The message is itself an escaped literal inside the chunk, so
    // reading it back tests both layers of escaping.
    std::ofstream out(dir / "nil.lua");
    out << "package.preload.corvane = function() return {} end\nconfig = {}\n"
        << "local ok, err = pcall(assert(load(\""
        << escape_value_text(override_chunk_text({"term", "undefined_word"})) << "\")))\n"
        << "assert(not ok)\n"
        << "io.write(err)\n";
  }
  FILE* pipe = ::popen(("lua5.4 " + (dir / "nil.lua").string() + " 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  EXPECT_EQ(::pclose(pipe), 0) << output;
  EXPECT_NE(output.find("undefined_word evaluated as nil"), std::string::npos) << output;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace config::load
