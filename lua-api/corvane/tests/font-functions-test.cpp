// corvane.font and corvane.font_with_fallback.

#include "lua-api/corvane/font-functions.h"

#include <gtest/gtest.h>

#include "lua-api/corvane/lua-context.h"
#include "lua-support/lua-convert.h"
#include "test-support/lua-chunk.h"

namespace lua_api {
namespace {

using config::FontStyle;

// Gives each test a full context with the module in the global corvane, so that the cases can be
// short Lua expressions. Results go from Lua value to dynamic value to TextStyle, and a failure on
// any of these steps ends up as the error of style().
class FontFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto lua = make_lua_context("", LuaSearchDirs{"/h", {"/c"}, "/d"});
    ASSERT_TRUE(lua) << lua.error().to_string();
    lua_ = *lua;
    L = lua_->get();
    ASSERT_TRUE(test_support::run_lua_chunk(L, "corvane = require 'corvane'"));
  }

  // The TextStyle that `expression` returns, with the warnings reported.
  std::pair<errors::Result<config::TextStyle>, std::vector<std::string>> style(
      const std::string& expression) {
    // Both running the expression and converting its result happen inside the capture, so warnings
    // from either step are collected.
    return dynamic_value::capture_conversion_warnings([&]() -> errors::Result<config::TextStyle> {
      auto ran = test_support::run_lua_chunk(L, "return " + expression, 1);
      if (!ran) return errors::fail(ran.error());
      auto tree = lua_support::lua_value_to_dynamic(L, -1);
      // Popped before the check below, so the stack is level on the failing path as well.
      lua_pop(L, 1);
      if (!tree) return std::unexpected(tree.error());
      auto text_style = dynamic_value::from_dynamic<config::TextStyle>(*tree);
      if (!text_style) return errors::fail(text_style.error().to_string());
      return *text_style;
    });
  }

  lua_support::LuaContext lua_;
  lua_State* L = nullptr;
};

// One call and what its single font entry should hold. Weights are numbers: Thin is 100, the
// default 400 and Bold 700.
struct Case {
  const char* call;
  const char* family;
  std::uint16_t weight;
  FontStyle style;
  bool foreground;
};

TEST_F(FontFunctionsTest, OneEntryWithOverrides) {
  // In the first argument italic outranks style: italic = false with 'Oblique' gives Normal, while
  // 'Oblique' alone stays. A second argument takes over the weight, so 'Bold' beside a foreground
  // override ends at 400. Within that argument bold outranks weight: with 'Thin', bold = true
  // gives 700 and bold = false gives 400, and only without bold does 100 come through.
  const Case cases[] = {
      {"corvane.font('X')", "X", 400, FontStyle::Normal, false},
      {"corvane.font({family = 'X', italic = true})", "X", 400, FontStyle::Italic, false},
      {"corvane.font({family = 'X', italic = false, style = 'Oblique'})", "X", 400,
       FontStyle::Normal, false},
      {"corvane.font({family = 'X', style = 'Oblique'})", "X", 400, FontStyle::Oblique, false},
      {"corvane.font({family = 'X', weight = 'Bold'})", "X", 700, FontStyle::Normal, false},
      {"corvane.font({family = 'X', weight = 'Bold'}, {foreground = '#ff0000'})", "X", 400,
       FontStyle::Normal, true},
      {"corvane.font('X', {bold = true, weight = 'Thin'})", "X", 700, FontStyle::Normal, false},
      {"corvane.font('X', {bold = false, weight = 'Thin'})", "X", 400, FontStyle::Normal, false},
      {"corvane.font('X', {weight = 'Thin'})", "X", 100, FontStyle::Normal, false},
      {"corvane.font('X', {italic = true})", "X", 400, FontStyle::Italic, false},
      {"corvane.font('X', nil)", "X", 400, FontStyle::Normal, false},
  };
  for (const Case& c : cases) {
    auto [result, warnings] = style(c.call);
    ASSERT_TRUE(result) << c.call << ": " << result.error().to_string();
    // Must be fatal, because the entry is indexed right below.
    ASSERT_EQ(result->font.size(), 1u) << c.call;
    const config::FontAttributes& font = result->font[0];
    EXPECT_EQ(font.family, c.family) << c.call;
    EXPECT_EQ(font.weight.value(), c.weight) << c.call;
    EXPECT_EQ(font.style, c.style) << c.call;
    EXPECT_FALSE(font.is_fallback) << c.call;
    EXPECT_EQ(result->foreground.has_value(), c.foreground) << c.call;
    EXPECT_TRUE(warnings.empty()) << c.call;
  }
}

TEST_F(FontFunctionsTest, FallbackListsKeepTheirOrder) {
  // Names and attribute tables may be mixed in one list. The first entry is the main font; those
  // after it are marked as fallbacks.
  auto [three, w1] = style("corvane.font_with_fallback({'A', {family = 'B'}, 'C'})");
  ASSERT_TRUE(three);
  ASSERT_EQ(three->font.size(), 3u);
  EXPECT_EQ(three->font[0].family, "A");
  EXPECT_FALSE(three->font[0].is_fallback);
  EXPECT_TRUE(three->font[1].is_fallback && three->font[2].is_fallback);
  EXPECT_EQ(three->font[2].family, "C");

  // Reading stops at the first nil, so 'C' is lost and only 'A' remains.
  auto [holed, w2] = style("corvane.font_with_fallback({'A', nil, 'C'})");
  ASSERT_TRUE(holed);
  EXPECT_EQ(holed->font.size(), 1u);
}

TEST_F(FontFunctionsTest, BuiltinFeatureDefaults) {
  // Menlo gets a built-in feature list when the call names none. A list given by the caller
  // replaces it and is not appended. 'Menlo Nerd' shows that the whole family name has to match,
  // not just its beginning.
  auto [menlo, w1] = style("corvane.font('Menlo')");
  ASSERT_TRUE(menlo);
  EXPECT_EQ(menlo->font[0].harfbuzz_features, (std::vector<std::string>{"kern", "clig", "liga=0"}));
  auto [own, w2] = style("corvane.font({family = 'Menlo', harfbuzz_features = {'calt=0'}})");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->font[0].harfbuzz_features, std::vector<std::string>{"calt=0"});
  auto [other, w3] = style("corvane.font('Menlo Nerd')");
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->font[0].harfbuzz_features);
}

TEST_F(FontFunctionsTest, BadArgumentsAreLuaErrors) {
  // A missing argument is reported as nil, and a table holding only a sequence, such as {'X'},
  // counts as an array and not as attributes. Apart from the load flags case, each text starts
  // with the number of the offending argument.
  const std::pair<const char*, const char*> cases[] = {
      {"corvane.font()",
       "bad argument #1: error converting Lua nil to a value of the expected type (Cannot "
       "convert `Null` to `LuaFontAttributes`)"},
      {"corvane.font(5)",
       "bad argument #1: error converting Lua integer to a value of the expected type (Cannot "
       "convert `I64` to `LuaFontAttributes`)"},
      {"corvane.font({'X'})",
       "bad argument #1: error converting Lua table to a value of the expected type (Cannot "
       "convert `Array` to `LuaFontAttributes`)"},
      {"corvane.font({family = 'X', f = print})",
       "bad argument #1: error converting Lua function to value (while processing \"f\": error "
       "converting Lua function to corvane_dynamic::Value)"},
      {"corvane.font_with_fallback('X')",
       "bad argument #1: error converting Lua string to a list of font attributes (expected "
       "table)"},
      {"corvane.font('X', 5)",
       "bad argument #2: error converting Lua integer to a value of the expected type (Cannot "
       "convert `I64` to `TextStyleAttributes`)"},
      {"corvane.font({family = 'X', freetype_load_flags = 'NO_HINTING|BOGUS'})",
       "invalid FreeTypeLoadFlags `BOGUS` in `NO_HINTING|BOGUS`"},
  };
  for (const auto& [call, text] : cases) {
    auto [result, warnings] = style(call);
    ASSERT_FALSE(result) << call;
    EXPECT_EQ(result.error().to_string(), text) << call;
  }
  auto [missing, w] = style("corvane.font({weight = 'Bold'})");
  ASSERT_FALSE(missing);
  // Only the missing field and the argument prefix are pinned here; the wording between them may
  // change.
  EXPECT_NE(missing.error().to_string().find("missing field `family`"), std::string::npos)
      << missing.error().to_string();
  EXPECT_EQ(missing.error().to_string().rfind("bad argument #1: ", 0), 0u);
}

TEST_F(FontFunctionsTest, MisspeltKeysWarnAndConvert) {
  auto [result, warnings] = style("corvane.font({family = 'X', wieght = 'Bold'})");
  ASSERT_TRUE(result);
  // The misspelt key has no effect, so the weight stays at the default 400 and not 700.
  EXPECT_EQ(result->font[0].weight.value(), 400);
  ASSERT_EQ(warnings.size(), 1u);
  // The backquoted name is the correct spelling, which the call never used, so it can only come
  // from a suggestion in the warning.
  EXPECT_NE(warnings[0].find("`weight`"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace lua_api
