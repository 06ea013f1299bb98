// Colour-scheme files: a corpus of hand-written files read (or refused with
// their exact errors), and schemes written byte for byte in the scheme
// layout and read back by toml++ and by Python's tomllib.

#include "config/appearance/color-scheme-file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/appearance/toml-writer.h"
#include "dynamic-value/convert.h"
#include "startup-env/toml-to-dynamic.h"
#include "test-support/command-output.h"

namespace config {
namespace {

// The macro has to be defined when this file is compiled. The directory holds toml-flatten.py and,
// under schemes, the corpus and golden.toml.
const std::string kDataDir = TONDREL_TEST_DATA_DIR;

// Binary mode keeps line endings as they are on disk, which the byte-for-byte comparison with
// golden.toml depends on. A file that cannot be opened gives an empty string rather than an error.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Takes the bare name: "minimal" becomes schemes/minimal.toml below the data directory.
std::string scheme_text(std::string_view name) {
  return read_file(kDataDir + "/schemes/" + std::string(name) + ".toml");
}

// Meant for literals that are known to parse, since there is no path for reporting a text that
// does not.
RgbaColor color(std::string_view text) { return RgbaColor::parse(text).value(); }

// Slots are filled in the order of the texts. A ninth text makes at() throw std::out_of_range, so
// a list that is too long cannot write past the array.
std::array<RgbaColor, 8> colors(std::initializer_list<std::string_view> texts) {
  std::array<RgbaColor, 8> out;
  std::size_t i = 0;
  for (std::string_view text : texts) out.at(i++) = color(text);
  return out;
}

// Slots 0 to 7 of the palette. CorpusContents expects indexed.toml to hold these same values, so a
// change here must be matched in that file and in golden.toml.
const std::array<RgbaColor, 8> kAnsi = colors(
    {"#000000", "#cd0000", "#00cd00", "#cdcd00", "#0000ee", "#cd00cd", "#00cdcd", "#e5e5e5"});
// Colours 8 to 15, kept apart from kAnsi because a palette stores the two halves as separate
// entries.
const std::array<RgbaColor, 8> kBrights = colors(
    {"#7f7f7f", "#ff0000", "#00ff00", "#ffff00", "#5c5cff", "#ff00ff", "#00ffff", "#ffffff"});

// The scheme of golden.toml, built in code.
ColorSchemeFile golden_scheme() {
  ColorSchemeFile scheme;
  Palette& p = scheme.colors;
  p.ansi = kAnsi;
  p.brights = kBrights;
  p.background = color("#101010");
  p.foreground = color("#e0e0e0");
  p.cursor_bg = color("#52ad70");
  p.scrollbar_thumb = color("#222222");
  // A translucent colour has no #rrggbb form, so this entry brings the percent form into the
  // golden text: rgba(100% 50% 0% 50%).
  p.compose_cursor = RgbaColor{{1.0f, 0.5f, 0.0f, 0.5f}};
  // This entry and the next two cover the three kinds of colour spec: the default, an explicit
  // colour and a named ANSI colour.
  p.copy_mode_active_highlight_bg = ColorSpec();
  p.copy_mode_inactive_highlight_fg = ColorSpec::rgba(color("#ff0000"));
  p.quick_select_label_fg = ColorSpec::ansi(escape_parser::AnsiColor::Maroon);
  // 16 is the first index beyond the sixteen colours of ansi and brights, and 255 is the largest
  // that the u8 key can hold.
  p.indexed = {{16, color("#ff8000")}, {17, color("#00ff00")}, {255, color("#eeeeee")}};
  // emplace creates the optional tab bar and returns a reference into the scheme, so the
  // assignments below change p.tab_bar itself.
  TabBarColors& bar = p.tab_bar.emplace();
  bar.background = color("#0b0022");
  bar.inactive_tab_edge = color("#575757");
  // Designated initialisers have to follow the declaration order of the members. Those left out
  // keep their defaults, here no underline and no strikethrough.
  bar.active_tab = TabBarColor{.intensity = cell::Intensity::Bold,
                               .italic = true,
                               .bg_color = color("#2b2042"),
                               .fg_color = color("#c0c0c0")};
  bar.new_tab_hover = TabBarColor{.underline = cell::Underline::Curly,
                                  .strikethrough = true,
                                  .bg_color = color("#3b3052"),
                                  .fg_color = color("#909090")};
  scheme.metadata.name = "Golden";
  // The apostrophe, backslash and tab here, and the quotes in the second alias below, put the
  // writer's string quoting to the test.
  scheme.metadata.author = "Ann O'Nymous \\ Team\tand friends";
  scheme.metadata.origin_url = "https://example.com/golden";
  scheme.metadata.corvane_version = "20240203-110809-5046fc22";
  scheme.metadata.aliases = {"Golden Alias", "Golden \"Quoted\""};
  return scheme;
}

// Takes a scheme all the way to text in two steps that can each fail: to_toml builds the table and
// write_toml_text lays it out.
std::string written(const ColorSchemeFile& scheme) {
  auto table = scheme.to_toml();
  EXPECT_TRUE(table) << table.error().to_string();
  auto text = write_toml_text(*table);
  EXPECT_TRUE(text) << text.error().to_string();
  return *text;
}

// What Python's tomllib reads from `text`, as a scheme.
errors::Result<ColorSchemeFile> read_by_tomllib(const std::string& text) {
  // The document is an argument for %s and not the format itself. As a format, its backslashes and
  // percent signs, such as those in rgba(100% 50% 0% 50%), would be interpreted by printf before
  // Python saw them.
  auto flat =
      test_support::command_output("printf %s " + test_support::shell_quote(text) + " | python3 " +
                                   test_support::shell_quote(kDataDir + "/toml-flatten.py"));
  if (!flat) return errors::fail("python3 failed");
  toml::table document;
  try {
    // What the script prints is parsed as TOML again, so Python's reading of the document can go
    // through the same conversion as any other scheme. toml::parse reports bad input by throwing,
    // which is turned into a Result here.
    document = toml::parse(*flat);
  } catch (const toml::parse_error& error) {
    return errors::failf("flattened text does not parse: {}\n{}", error.description(), *flat);
  }
  // Both field policies are Reject, which makes this stricter than from_toml_str, where an unknown
  // key only gives a warning.
  auto scheme = dynamic_value::from_dynamic<ColorSchemeFile>(
      startup_env::toml_value_to_dynamic(document),
      {dynamic_value::FieldPolicy::Reject, dynamic_value::FieldPolicy::Reject});
  if (!scheme) return errors::fail(scheme.error().to_string());
  return *scheme;
}

// Runs each corpus file through from_toml_str and compares the complete error text and the
// complete list of warnings, so a change in wording shows up here as well as a change in
// behaviour.
TEST(ColorSchemeFile, CorpusReadsWithItsErrorsAndWarnings) {
  struct Case {
    std::string_view file;
    std::string_view error;  // empty: reads
    std::vector<std::string> warnings;
  };
  // Warnings are compared in order. For unknown-keys the top-level key comes first, then those
  // inside colors and its tab bar, and the one inside metadata last.
  const Case cases[] = {
      {"minimal", "", {}},
      {"indexed", "", {}},
      {"tab-bar", "", {}},
      {"color-specs", "", {}},
      {"unknown-keys",
       "",
       {"`extra` is not a valid ColorSchemeFile field. Possible alternatives are `colors`, "
        "`metadata`",
        "`foregroud` is not a valid Palette field. Did you mean `foreground`? There are too "
        "many alternatives to list here; consult the documentation in docs/configuration.md "
        "(installed in share/doc/tondrel-tty/)",
        "`backgrond` is not a valid TabBarColors field. Did you mean `background`? There are "
        "too many alternatives to list here; consult the documentation in docs/configuration.md "
        "(installed in share/doc/tondrel-tty/)",
        "`wheel` is not a valid ColorSchemeMetaData field. Possible alternatives are "
        "`aliases`, `author`, `corvane_version`, `name`, `origin_url`"}},
      {"missing-ansi", "scheme is missing ANSI colors", {}},
      {"seven-ansi",
       "Error processing colors.ansi (types: ColorSchemeFile, Palette) Cannot coerce vec of "
       "size 7 to array of size 8",
       {}},
      {"bad-color",
       "Error processing colors.cursor_bg (types: ColorSchemeFile, Palette) failed to parse not "
       "a colour as RgbaColor",
       {}},
      // A table that mixes number and text keys keeps them all as text.
      {"mixed-indexed",
       "Error processing colors.indexed (types: ColorSchemeFile, Palette) Cannot convert "
       "`String` to `u8`",
       {}},
      {"index-too-large",
       "Error processing colors.indexed (types: ColorSchemeFile, Palette) number too large to "
       "fit in target type",
       {}},
      {"tab-without-fg",
       "Error processing colors.tab_bar.active_tab.fg_color (types: ColorSchemeFile, Palette, "
       "TabBarColors, TabBarColor) missing field `fg_color`.\n{\n    \"bg_color\": "
       "\"#2b2042\",\n}",
       {}},
      {"metadata-number",
       "Error processing ColorSchemeFile::metadata: Cannot convert `I64` to "
       "`ColorSchemeMetaData`",
       {}},
      {"colors-array",
       "Error processing ColorSchemeFile::colors: Cannot convert `Array` to `Palette`.\n{\n    "
       "\"colors\": Array {\n        inner: [\n            \"#000000\",\n        ],\n    },\n}",
       {}},
      // An empty text is an empty document: colors is missing before the
      // ANSI check.
      {"empty", "Error processing ColorSchemeFile::colors: missing field `colors`.\n{}", {}},
      {"not-toml",
       "Error while parsing array: expected comma or closing ']', saw 'f' (line 3, column 1)",
       {}},
      {"duplicate-key",
       "Error while parsing key-value pair: cannot redefine existing string 'foreground' (line "
       "4, column 14)",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = scheme_text(c.file);
    // Gives back the result of the read together with the warnings raised while it ran.
    auto [scheme, warnings] = dynamic_value::capture_conversion_warnings(
        [&] { return ColorSchemeFile::from_toml_str(text); });
    if (c.error.empty()) {
      EXPECT_TRUE(scheme) << scheme.error().to_string();
    } else {
      // Fatal, because the error can only be asked for when the read has failed.
      ASSERT_FALSE(scheme);
      EXPECT_EQ(scheme.error().to_string(), c.error);
    }
    // Checked for refused files too: each of them is expected to fail without having warned about
    // anything.
    EXPECT_EQ(warnings, c.warnings);
  }
}

// Looks at the values that were read, where the test above only checks that reading succeeds. Each
// block handles one file.
TEST(ColorSchemeFile, CorpusContents) {
  {
    const auto scheme = ColorSchemeFile::from_toml_str(scheme_text("minimal")).value();
    Palette expected;
    expected.ansi =
        colors({"black", "maroon", "green", "olive", "navy", "purple", "teal", "silver"});
    // Comparing whole palettes also shows that the file set nothing besides ansi. The expected
    // colours are given by name, so this relies on names and hex texts parsing to equal values.
    EXPECT_EQ(scheme.colors, expected);
    EXPECT_EQ(scheme.metadata, ColorSchemeMetaData{});
  }
  {
    const auto scheme = ColorSchemeFile::from_toml_str(scheme_text("indexed")).value();
    // Index 3 lies in the range that ansi covers, yet it is kept in the map and does not touch the
    // array: ansi[3] is still #cdcd00 below, not #333333.
    const std::map<std::uint8_t, RgbaColor> indexed = {{3, color("#333333")},
                                                       {16, color("#ff8000")},
                                                       {17, color("#00ff00")},
                                                       {255, color("#eeeeee")}};
    EXPECT_EQ(scheme.colors.indexed, indexed);
    EXPECT_EQ(scheme.colors.ansi, kAnsi);
    EXPECT_EQ(scheme.colors.brights, kBrights);
    EXPECT_EQ(scheme.colors.background, color("#101010"));
  }
  {
    const auto scheme = ColorSchemeFile::from_toml_str(scheme_text("tab-bar")).value();
    ASSERT_TRUE(scheme.colors.tab_bar);
    const TabBarColors& bar = *scheme.colors.tab_bar;
    EXPECT_EQ(bar.background, color("#0b0022"));
    EXPECT_EQ(bar.inactive_tab_edge, color("#575757"));
    // The values follow the member order: intensity, underline, italic, strikethrough, background,
    // foreground. The extra parentheses are needed because the preprocessor would otherwise split
    // the macro's arguments at the commas inside the braces.
    EXPECT_EQ(bar.active_tab, (TabBarColor{cell::Intensity::Bold, cell::Underline::Double, true,
                                           false, color("#2b2042"), color("#c0c0c0")}));
    EXPECT_EQ(bar.new_tab_hover, (TabBarColor{cell::Intensity::Normal, cell::Underline::None, true,
                                              false, color("#3b3052"), color("#909090")}));
    // Keys that the file leaves out stay unset instead of turning into a default style, so the
    // renderer can still tell them apart.
    EXPECT_FALSE(bar.inactive_tab || bar.new_tab || bar.inactive_tab_hover ||
                 bar.inactive_tab_edge_hover);
    EXPECT_EQ(scheme.metadata.name, "Tab bar");
    EXPECT_EQ(scheme.metadata.author, "Someone");
    EXPECT_EQ(scheme.metadata.aliases, std::vector<std::string>{"Tabs"});
    EXPECT_EQ(scheme.metadata.origin_url, std::nullopt);
  }
  {
    const auto scheme = ColorSchemeFile::from_toml_str(scheme_text("color-specs")).value();
    const Palette& p = scheme.colors;
    // A spec of Default is a set entry. That differs from the key missing from the file, which is
    // nullopt at the end of this block.
    EXPECT_EQ(p.copy_mode_active_highlight_bg, ColorSpec());
    EXPECT_EQ(p.copy_mode_active_highlight_fg, ColorSpec::ansi(escape_parser::AnsiColor::Black));
    EXPECT_EQ(p.copy_mode_inactive_highlight_bg, ColorSpec::rgba(color("#52ad70")));
    EXPECT_EQ(p.launcher_label_fg, ColorSpec::rgba(RgbaColor{{1.0f, 0.0f, 0.0f, 0.5f}}));
    EXPECT_EQ(p.quick_select_label_bg, ColorSpec::ansi(escape_parser::AnsiColor::Fuchsia));
    EXPECT_EQ(p.copy_mode_inactive_highlight_fg, std::nullopt);
  }
}

// Writer and reader are each held against the same stored file. A round trip alone would let a
// mistake made in both directions cancel itself out.
TEST(ColorSchemeFile, WrittenInTheSchemeLayout) {
  const ColorSchemeFile scheme = golden_scheme();
  EXPECT_EQ(written(scheme), scheme_text("golden"));
  EXPECT_EQ(ColorSchemeFile::from_toml_str(scheme_text("golden")), scheme);

  // Only the entries a scheme has, plus indexed and aliases.
  ColorSchemeFile named;
  named.colors.ansi = kAnsi;
  named.metadata.name = "Only a name";
  EXPECT_EQ(written(named),
            "[colors]\nansi = [\n    \"#000000\",\n    \"#cd0000\",\n    \"#00cd00\",\n    "
            "\"#cdcd00\",\n    \"#0000ee\",\n    \"#cd00cd\",\n    \"#00cdcd\",\n    "
            "\"#e5e5e5\",\n]\n\n[colors.indexed]\n\n[metadata]\naliases = []\nname = \"Only a "
            "name\"\n");
  named.metadata.aliases = {"One alias"};
  // A single alias stays on its line, whereas the eight colours above take a line each. The
  // newlines around the searched text make it match a whole line.
  EXPECT_NE(written(named).find("\naliases = [\"One alias\"]\n"), std::string::npos);
}

// Writes each scheme once and reads the text with two independent parsers, so the output has to be
// valid TOML and not merely something toml++ accepts.
TEST(ColorSchemeFile, WrittenSchemesReadBackByTomlppAndTomllib) {
  std::vector<ColorSchemeFile> schemes = {golden_scheme()};
  for (std::string_view file : {"minimal", "indexed", "tab-bar", "color-specs"}) {
    schemes.push_back(ColorSchemeFile::from_toml_str(scheme_text(file)).value());
  }
  for (const ColorSchemeFile& scheme : schemes) {
    SCOPED_TRACE(scheme.metadata.name.value_or("(no name)"));
    const std::string text = written(scheme);
    EXPECT_EQ(ColorSchemeFile::from_toml_str(text), scheme);
    auto by_python = read_by_tomllib(text);
    ASSERT_TRUE(by_python) << by_python.error().to_string();
    // The next comparison covers the colours as well; having them on their own tells a fault in
    // the palette from one in the metadata.
    EXPECT_EQ(by_python->colors, scheme.colors);
    EXPECT_EQ(*by_python, scheme);
  }
}

// The dynamic form differs from the written file: unset entries appear as nil here, while the TOML
// text leaves them out.
TEST(ColorSchemeFile, ToDynamicWritesEveryKey) {
  const ColorSchemeFile scheme = ColorSchemeFile::from_toml_str(scheme_text("minimal")).value();
  const dynamic_value::Value value = dynamic_value::to_dynamic(scheme);
  EXPECT_EQ(value.as_object()->get_by_str("metadata")->debug_string(),
            "{\"aliases\": Array { inner: [] }, \"author\": nil, \"corvane_version\": nil, "
            "\"name\": nil, \"origin_url\": nil}");
  // Counts the keys of Palette whether set or not. Adding one changes this number and the same
  // number in color-test.cpp.
  EXPECT_EQ(value.as_object()->get_by_str("colors")->as_object()->size(), 29u);
  // Reading the nil entries back has to leave them unset, or the schemes would differ.
  EXPECT_EQ(dynamic_value::from_dynamic<ColorSchemeFile>(value), scheme);
}

}  // namespace
}  // namespace config
