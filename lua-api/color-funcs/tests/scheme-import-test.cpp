// The Base16 and scheme-designer importers: the palettes they build, the
// record-level failures (missing, repeated, wrong-length fields), the colour
// errors in parse order, and the files read from Lua.

#include "lua-api/color-funcs/scheme-import.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "lua-api/color-funcs/tests/color-lua.h"
#include "test-support/temp-dir.h"

namespace lua_api::color_funcs {
namespace {

// A Base16 document with base0N = "#N0N0N0"-like texts, each value written
// by `value(i)`; `extra` lines are appended.
std::string base16(const std::string& extra = "", bool hash = true) {
  // Base number i becomes the bytes i * 16, i * 8 and i, so base05 is #502805. The sixteen values
  // all differ, which makes a mixed-up slot visible, and the largest byte, 15 * 16 = 240, still
  // fits two digits.
  std::string text = "scheme: \"Test\"\nauthor: \"Someone\"\n";
  for (int i = 0; i < 16; ++i) {
    const std::string digits = fmt::format("{:02x}{:02x}{:02x}", i * 16, i * 8, i);
    // With the hash sign the value needs quotes, since a # after a blank starts a YAML comment.
    // Without it the digits stand bare, and 000000 or 502805 look like numbers but have to be read
    // as text, zeros included.
    text += fmt::format("base{:02X}: {}\n", i, hash ? "\"#" + digits + "\"" : digits);
  }
  return text + extra;
}

// Repeats the formula of base16(), so the two must be changed together.
std::string base_text(int i) { return fmt::format("#{:02x}{:02x}{:02x}", i * 16, i * 8, i); }

// Success becomes "ok", so a document that wrongly parses shows up as a readable mismatch in the
// failure cases.
std::string error_of(const errors::Result<config::ColorSchemeFile>& result) {
  return result ? "ok" : result.error().to_string();
}

TEST(Base16Import, PaletteFromTheSixteenColours) {
  // The fields slug and variant are not part of the record and must be ignored.
  auto scheme = base16_scheme_from_yaml(base16("slug: test\nvariant: dark\n"));
  ASSERT_TRUE(scheme) << scheme.error().to_string();
  const config::Palette& p = scheme->colors;
  EXPECT_EQ(p.foreground->to_string(), base_text(0x05));
  EXPECT_EQ(p.background->to_string(), base_text(0x00));
  EXPECT_EQ(p.cursor_fg->to_string(), base_text(0x00));
  EXPECT_EQ(p.cursor_bg->to_string(), base_text(0x05));
  EXPECT_EQ(p.cursor_border->to_string(), base_text(0x05));
  EXPECT_EQ(p.selection_fg->to_string(), base_text(0x00));
  EXPECT_EQ(p.selection_bg->to_string(), base_text(0x05));
  // Each entry is the base number expected at that position: ansi 1 comes from base08, so it reads
  // #804008. The brights repeat the ansi row except at the two ends, where base03 and base07
  // replace base00 and base05.
  const int ansi[] = {0x00, 0x08, 0x0B, 0x0A, 0x0D, 0x0E, 0x0C, 0x05};
  const int brights[] = {0x03, 0x08, 0x0B, 0x0A, 0x0D, 0x0E, 0x0C, 0x07};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ((*p.ansi)[i].to_string(), base_text(ansi[i])) << "ansi " << i;
    EXPECT_EQ((*p.brights)[i].to_string(), base_text(brights[i])) << "brights " << i;
  }
  // These are the six base colours that neither row above uses, so together the three tables cover
  // all sixteen.
  const std::pair<int, int> indexed[] = {{16, 0x09}, {17, 0x0F}, {18, 0x01},
                                         {19, 0x02}, {20, 0x04}, {21, 0x06}};
  ASSERT_EQ(p.indexed.size(), 6u);
  for (const auto& [index, from] : indexed) EXPECT_EQ(p.indexed.at(index).to_string(), base_text(from));
  EXPECT_FALSE(p.scrollbar_thumb);
  EXPECT_EQ(scheme->metadata.name, "Test");
  EXPECT_EQ(scheme->metadata.author, "Someone");
  EXPECT_FALSE(scheme->metadata.origin_url);
  EXPECT_TRUE(scheme->metadata.aliases.empty());
  // The digits alone, unquoted, give the same palette.
  auto plain = base16_scheme_from_yaml(base16("", false));
  ASSERT_TRUE(plain) << plain.error().to_string();
  EXPECT_EQ(plain->colors, scheme->colors);
}

TEST(Base16Import, Failures) {
  // Keys are matched with their case, so base0a counts as an unknown field and base0A is missing.
  std::string lower = base16();
  lower.replace(lower.find("base0A"), 6, "base0a");
  std::string bad_colours = base16();
  // Nine characters cover the whole quoted value, such as "#c0600c" with its quotes. Both base0C
  // and base03 are spoiled, and the error must name the text of base03. Going by palette position,
  // base0C in the ansi row would have come before base03 in the brights.
  bad_colours.replace(bad_colours.find("\"#c06"), 9, "\"nope\"");  // base0C
  bad_colours.replace(bad_colours.find("\"#301"), 9, "\"zzz\"");   // base03
  std::string empty_value = base16();
  // Without quotes the value turns into a comment and the field is left empty. The field still
  // counts as present, so the failure comes from parsing an empty colour, hence the two blanks in
  // the expected text.
  empty_value.replace(empty_value.find("\"#402"), 9, "#402004");  // base04: a comment
  const std::pair<std::string, std::string> cases[] = {
      {lower, "missing field `base0A`"},
      {"", "missing field `scheme`"},
      {base16("base05: \"#ffffff\"\n"), "duplicate field `base05`"},
      {bad_colours, "failed to parse zzz as RgbaColor"},
      {empty_value, "failed to parse  as RgbaColor"},
      {"- a\n- b\n", "invalid type: sequence, expected struct Base16Scheme"},
      {base16() + "---\n" + base16(), "more than one document"},
  };
  for (const auto& [text, expected] : cases) {
    // The expected text may stand anywhere in the message, so the cases do not depend on what the
    // parser adds around it.
    EXPECT_NE(error_of(base16_scheme_from_yaml(text)).find(expected), std::string::npos)
        << error_of(base16_scheme_from_yaml(text)) << "\nexpected: " << expected;
  }
}

// Colour i has i as its red byte, from #000000 to #0f0000, so a position can be read off the
// value. Counts other than 16 serve the length errors.
std::string sexy_colors(int count) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) out += fmt::format("{}\"#{:02x}0000\"", i ? "," : "", i);
  return out + "]";
}

// The extra text goes in just before the closing brace and must bring its own leading comma.
std::string sexy(const std::string& colors = sexy_colors(16), const std::string& extra = "") {
  return R"({"name":"S","author":"A","color":)" + colors +
         R"(,"foreground":"#ffffff","background":"#000000")" + extra + "}";
}

TEST(SexyImport, PaletteAndArrayForm) {
  // Two things must be tolerated here: an unknown field, even one holding an array, and whitespace
  // after the document.
  auto scheme = sexy_scheme_from_json(sexy(sexy_colors(16), R"(,"extra":[1,2])") + " \n\t\r");
  ASSERT_TRUE(scheme) << scheme.error().to_string();
  const config::Palette& p = scheme->colors;
  EXPECT_EQ(p.foreground->to_string(), "#ffffff");
  EXPECT_EQ(p.background->to_string(), "#000000");
  // The sixteen colours are split in order: 0 to 7 become the ansi row and 8 to 15 the brights.
  EXPECT_EQ((*p.ansi)[0].to_string(), "#000000");
  EXPECT_EQ((*p.ansi)[7].to_string(), "#070000");
  EXPECT_EQ((*p.brights)[0].to_string(), "#080000");
  EXPECT_EQ((*p.brights)[7].to_string(), "#0f0000");
  // The format has no cursor or selection colours, so these stay unset instead of being filled
  // from the foreground or background.
  EXPECT_FALSE(p.cursor_fg || p.cursor_bg || p.cursor_border || p.selection_fg || p.selection_bg);
  EXPECT_TRUE(p.indexed.empty());
  EXPECT_EQ(scheme->metadata.name, "S");
  EXPECT_EQ(scheme->metadata.author, "A");
  // In the array form the position stands for the name: name, author, color, foreground,
  // background.
  auto array = sexy_scheme_from_json(R"(["S","A",)" + sexy_colors(16) + R"(,"#ffffff","#000000"])");
  ASSERT_TRUE(array) << array.error().to_string();
  EXPECT_EQ(array->colors, scheme->colors);
}

TEST(SexyImport, Failures) {
  // When several things are wrong, one is reported: color comes before the other missing fields,
  // and the foreground before the background. Other text after the document is a syntax error,
  // unlike the whitespace accepted above.
  const std::pair<std::string, std::string> cases[] = {
      {sexy(sexy_colors(15)), "invalid length 15, expected an array of length 16"},
      {sexy(sexy_colors(17)), "more than 16"},
      {R"({"name":"S","author":"A"})", "missing field `color`"},
      {sexy(sexy_colors(16), R"(,"name":"T")"), "duplicate field `name`"},
      {R"(["S","A"])", "invalid length 2, expected struct Sexy with 5 elements"},
      {"42", "invalid type: number 42, expected struct Sexy"},
      {sexy() + " x", "syntax error"},
      {R"({"name":"S","author":"A","color":)" + sexy_colors(16) +
           R"(,"foreground":"fg?","background":"bg?"})",
       "failed to parse fg? as RgbaColor"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_NE(error_of(sexy_scheme_from_json(text)).find(expected), std::string::npos)
        << error_of(sexy_scheme_from_json(text)) << "\nexpected: " << expected;
  }
}

using SchemeImportLuaTest = ColorLuaTest;

TEST_F(SchemeImportLuaTest, FilesFromLua) {
  test_support::TempDir dir;
  const std::string yaml = dir.file("b16.yaml", base16());
  const std::string json = dir.file("sexy.json", sexy());
  // The quotes in this name are there to show that the message escapes them. In the script the
  // path is put in [[ ]], where quotes need no escaping.
  const std::string odd = (dir.path() / "no \"such\".yaml").string();
  // Lua counts the rows from 1, so ansi[8] is base05 and brights[1] is base03. The indexed table
  // keeps the real colour numbers: 21 is base06, and 22 is nil. Both loaders return the palette
  // and then the metadata.
  const std::pair<std::string, std::string> cases[] = {
      {"(function() local p, m = color.load_base16_scheme('" + yaml +
           "') return p.ansi[8], p.brights[1], p.indexed[21], p.indexed[22], m.name, #m.aliases end)()",
       "#502805 #301803 #603006 nil Test 0"},
      {"(function() local p, m = color.load_terminal_sexy_scheme('" + json +
           "') return p.foreground, p.brights[8], p.cursor_bg, m.author end)()",
       "#ffffff #0f0000 nil A"},
      {"color.load_base16_scheme([[" + odd + "]])",
       "error: read file \"" + dir.path().string() + "/no \\\"such\\\".yaml\": No such file or directory"},
      {"color.load_terminal_sexy_scheme()",
       "error: bad argument #1: error converting Lua nil to String (expected string or number)"},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(eval(expression), expected) << expression;
}

}  // namespace
}  // namespace lua_api::color_funcs
