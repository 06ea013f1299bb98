// Colours, colour specs, tab bar colours and palettes: their text forms,
// conversions both ways, merging, and the palette of a terminal palette.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "config/appearance/color-spec.h"
#include "config/appearance/palette.h"
#include "config/appearance/rgba-color.h"
#include "config/appearance/tab-bar-colors.h"
#include "config/types/tests/conversion-text.h"
#include "dynamic-value/convert.h"

namespace config {
namespace {

using dynamic_value::Array;
using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_outcome;
using testing_support::conversion_text;

// The texts are not checked here, so the list may contain invalid colours or have the wrong
// length, as several palette cases need.
Value colors(std::initializer_list<const char*> texts) {
  Array array;
  for (const char* text : texts) array.inner.emplace_back(text);
  return Value(std::move(array));
}

// Exactly the number of colours that ansi and brights accept.
Value eight_colors() {
  return colors(
      {"#000000", "#800000", "#008000", "#808000", "#000080", "#800080", "#008080", "#c0c0c0"});
}

// Channels are fractions from 0 to 1, but nothing is clamped, which lets the tests pass values
// outside that range. Alpha is opaque unless given.
RgbaColor rgba(float r, float g, float b, float a = 1.0f) { return RgbaColor{{r, g, b, a}}; }

TEST(RgbaColor, ReadsColourTexts) {
  struct Case {
    Value value;
    std::string_view result;
  };
  // One string per row is enough because conversion_text yields the debug text of a converted
  // value or else the message of the error. Orange is 255, 165, 0, hence 165 / 255 = 0.64705884
  // for green. Only texts are accepted: a number is refused and not taken as a packed colour.
  const Case cases[] = {
      {Value("#ff8000"), "RgbaColor { color: SrgbaTuple(1.0, 0.5019608, 0.0, 1.0) }"},
      {Value("orange"), "RgbaColor { color: SrgbaTuple(1.0, 0.64705884, 0.0, 1.0) }"},
      {Value("rgba(100% 0% 0% 50%)"), "RgbaColor { color: SrgbaTuple(1.0, 0.0, 0.0, 0.5) }"},
      {Value("nonsense"), "failed to parse nonsense as RgbaColor"},
      {Value(""), "failed to parse  as RgbaColor"},
      {Value(5), "Cannot convert `I64` to `String`"},
      {Value(std::uint64_t{5}), "Cannot convert `U64` to `String`"},
      {Value(), "Cannot convert `Null` to `String`"},
      {Value(Object{}), "Cannot convert `Object` to `String`"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(conversion_text<RgbaColor>(c.value), c.result) << c.value.debug_string();
  }
  // Hex 80 is 128, so the channel is 128 / 255, printed above as 0.5019608, and not exactly one
  // half.
  EXPECT_EQ(RgbaColor::parse("#ff8000"), rgba(1.0f, 128.0f / 255.0f, 0.0f));
}

TEST(RgbaColor, WrittenInItsOneTextForm) {
  struct Case {
    RgbaColor color;
    std::string_view text;
  };
  // For the truncation, 0.5 * 255 = 127.5 gives 7f and 0.999 * 255 = 254.745 gives fe; -1 and 2
  // are clamped to 00 and ff. An alpha other than 1 selects the percent form, and that includes
  // NaN, which does not compare equal to 1.
  const Case cases[] = {
      {rgba(1.0f, 128.0f / 255.0f, 0.0f), "#ff8000"},
      // Channels are truncated, not rounded, and clamped.
      {rgba(0.5f, 0.999f, 0.0f), "#7ffe00"},
      {rgba(-1.0f, 2.0f, 0.0f), "#00ff00"},
      {rgba(1.0f, 0.0f, 0.0f, 0.5f), "rgba(100% 0% 0% 50%)"},
      {rgba(0.25f, 0.125f, 1.0f, 0.0f), "rgba(25% 12.5% 100% 0%)"},
      {rgba(0.0f, 0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()), "rgba(0% 0% 0% NaN%)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dynamic_value::to_dynamic(c.color), Value(c.text));
  }
  // What is written reads back as the same colour where the form keeps it.
  for (const RgbaColor& color : {rgba(1.0f, 0.0f, 0.0f, 0.5f), rgba(0.2f, 0.4f, 0.6f, 0.8f),
                                 RgbaColor::parse("#123456").value()}) {
    // The percent form keeps 0.2 and its like, and #123456 starts out on whole steps of 1/255. An
    // opaque 0.5 would not survive: it is written as 7f and comes back as 127 / 255.
    EXPECT_EQ(dynamic_value::from_dynamic<RgbaColor>(dynamic_value::to_dynamic(color)), color);
  }
}

// A spec is either the bare text Default or an object whose single key names the variant and whose
// value is the colour.
TEST(ColorSpec, Conversions) {
  struct Case {
    Value value;
    std::string_view result;
  };
  // The bare text Color is refused although it is a variant name, because that variant needs a
  // value. Two keys are refused even when both are valid names, and so is an empty object. A key
  // that is not text is reported by its kind, so the integer 1 appears as I64. Variant names are
  // matched exactly: maroon only earns a suggestion of Maroon.
  const Case cases[] = {
      {Value("Default"), "Default"},
      {Value(Object{{"AnsiColor", "Maroon"}}), "AnsiColor(Maroon)"},
      {Value(Object{{"Color", "#ff0000"}}),
       "Color(RgbaColor { color: SrgbaTuple(1.0, 0.0, 0.0, 1.0) })"},
      // A colour text is not a ColorSpec.
      {Value("#ff0000"),
       "`#ff0000` is not a valid ColorSpec variant. Possible alternatives are `AnsiColor`, "
       "`Color`, `Default`"},
      {Value("default"),
       "`default` is not a valid ColorSpec variant. Did you mean `Default`? The other option "
       "is `AnsiColor`, `Color`"},
      {Value("Color"),
       "`Color` is not a valid ColorSpec variant. Did you mean `Color`? The other option is "
       "`AnsiColor`, `Default`"},
      {Value(Object{{"Color", "#000"}, {"AnsiColor", "Red"}}),
       "Expected a valid `ColorSpec` variant name as single key in object, but there are 2 keys"},
      {Value(Object{}),
       "Expected a valid `ColorSpec` variant name as single key in object, but there are 0 keys"},
      {Value(Object{{Value(std::int64_t{1}), "Red"}}),
       "`I64` is not a valid ColorSpec variant. Possible alternatives are `AnsiColor`, `Color`, "
       "`Default`"},
      {Value(Object{{"AnsiColor", "maroon"}}),
       "`maroon` is not a valid AnsiColor variant. Did you mean `Maroon`? There are too many "
       "alternatives to list here; consult the documentation in docs/configuration.md (installed "
       "in share/doc/tondrel-tty/)"},
      {Value(Object{{"Color", "bogus"}}), "failed to parse bogus as RgbaColor"},
      {Value(Object{{"Color", 3}}), "Cannot convert `I64` to `String`"},
      {Value(3), "Cannot convert `I64` to `ColorSpec`"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(conversion_text<ColorSpec>(c.value), c.result) << c.value.debug_string();
  }

  // Pairs a spec with its dynamic form so that one row checks both directions.
  struct Written {
    ColorSpec spec;
    Value value;
  };
  const Written written[] = {
      {ColorSpec(), Value("Default")},
      {ColorSpec::ansi(escape_parser::AnsiColor::Teal), Value(Object{{"AnsiColor", "Teal"}})},
      {ColorSpec::rgba(rgba(0.0f, 1.0f, 0.0f)), Value(Object{{"Color", "#00ff00"}})},
  };
  for (const Written& w : written) {
    // Comparing the debug texts makes a mismatch print both forms in full.
    EXPECT_EQ(dynamic_value::to_dynamic(w.spec).debug_string(), w.value.debug_string());
    EXPECT_EQ(dynamic_value::from_dynamic<ColorSpec>(w.value), w.spec);
  }
}

// The two colours are required, while the other four keys fall back to the member defaults when
// they are absent.
TEST(TabBarColor, Conversions) {
  struct Case {
    Value value;
    std::string_view result;
  };
  // A required key set to nil gives the same missing-field error as one that is absent, though the
  // dumped object still shows the nil. Enum texts are case-sensitive, so bold fails where Bold is
  // read. A value that is not an object is refused as a whole, without naming a field.
  const Case cases[] = {
      {Value(Object{{"bg_color", "#000000"}, {"fg_color", "#ffffff"}}),
       "TabBarColor { intensity: Normal, underline: None, italic: false, strikethrough: false, "
       "bg_color: RgbaColor { color: SrgbaTuple(0.0, 0.0, 0.0, 1.0) }, fg_color: RgbaColor { "
       "color: SrgbaTuple(1.0, 1.0, 1.0, 1.0) } }"},
      {Value(Object{{"bg_color", "#000000"},
                    {"fg_color", "#ffffff"},
                    {"intensity", "Bold"},
                    {"underline", "Curly"},
                    {"italic", true},
                    {"strikethrough", true}}),
       "TabBarColor { intensity: Bold, underline: Curly, italic: true, strikethrough: true, "
       "bg_color: RgbaColor { color: SrgbaTuple(0.0, 0.0, 0.0, 1.0) }, fg_color: RgbaColor { "
       "color: SrgbaTuple(1.0, 1.0, 1.0, 1.0) } }"},
      {Value(Object{{"bg_color", "#000000"}}),
       "Error processing TabBarColor::fg_color: missing field `fg_color`.\n{\n    "
       "\"bg_color\": \"#000000\",\n}"},
      {Value(Object{{"bg_color", Value()}, {"fg_color", "#ffffff"}}),
       "Error processing TabBarColor::bg_color: missing field `bg_color`.\n{\n    "
       "\"bg_color\": nil,\n    \"fg_color\": \"#ffffff\",\n}"},
      {Value(Object{{"bg_color", "#000000"}, {"fg_color", "#ffffff"}, {"intensity", "bold"}}),
       "Error processing TabBarColor::intensity: `bold` is not a valid Intensity variant. Did "
       "you mean `Bold`? The other option is `Half`, `Normal`.\n{\n    \"bg_color\": "
       "\"#000000\",\n    \"fg_color\": \"#ffffff\",\n    \"intensity\": \"bold\",\n}"},
      {Value("#000000"), "Cannot convert `String` to `TabBarColor`"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(conversion_text<TabBarColor>(c.value), c.result) << c.value.debug_string();
  }
}

TEST(TabBarColors, EntriesAreOptionalAndNestedErrorsNameThePath) {
  // An empty object is valid because none of the entries is required.
  EXPECT_EQ(dynamic_value::from_dynamic<TabBarColors>(Value(Object{})), TabBarColors{});
  // For an optional entry nil means the same as leaving it out, unlike the required colours of a
  // TabBarColor.
  EXPECT_EQ(dynamic_value::from_dynamic<TabBarColors>(
                Value(Object{{"background", Value()}, {"active_tab", Value()}})),
            TabBarColors{});
  // An error two levels down is reported as a dotted path with the types listed from the outside
  // in, and the dump shows only the innermost object. conversion_outcome is used here instead of
  // conversion_text; the palette cases below show that it gives ok for a successful conversion.
  EXPECT_EQ(
      conversion_outcome<TabBarColors>(Value(Object{{"active_tab", Object{{"bg_color", "#000"}}}})),
      "Error processing active_tab.fg_color (types: TabBarColors, TabBarColor) missing "
      "field `fg_color`.\n{\n    \"bg_color\": \"#000\",\n}");

  TabBarColors bar;
  bar.background = rgba(0.0f, 0.0f, 1.0f);
  // The background precedes the foreground in member order, so this is half-transparent white text
  // on black.
  bar.new_tab_hover = TabBarColor{cell::Intensity::Half,  cell::Underline::Double,     true, false,
                                  rgba(0.0f, 0.0f, 0.0f), rgba(1.0f, 1.0f, 1.0f, 0.5f)};
  const Value written = dynamic_value::to_dynamic(bar);
  // The keys come out sorted by name and not in schema order: active_tab precedes background
  // although it is declared after it.
  EXPECT_EQ(written.debug_string(),
            "{\"active_tab\": nil, \"background\": \"#0000ff\", \"inactive_tab\": nil, "
            "\"inactive_tab_edge\": nil, \"inactive_tab_edge_hover\": nil, "
            "\"inactive_tab_hover\": nil, \"new_tab\": nil, \"new_tab_hover\": {\"bg_color\": "
            "\"#000000\", \"fg_color\": \"rgba(100% 100% 100% 50%)\", \"intensity\": \"Half\", "
            "\"italic\": true, \"strikethrough\": false, \"underline\": \"Double\"}}");
  // The nil entries written for unset members have to read back as unset for this to hold.
  EXPECT_EQ(dynamic_value::from_dynamic<TabBarColors>(written), bar);
}

TEST(TabBarColor, CellAttributesOfAStyle) {
  // Blue background and yellow foreground, in that member order. The two differ, so a swap of the
  // colours in the conversion would make the comparison below fail.
  const TabBarColor style{cell::Intensity::Bold,  cell::Underline::Single, true, true,
                          rgba(0.0f, 0.0f, 1.0f), rgba(1.0f, 1.0f, 0.0f)};
  cell::CellAttributes expected;
  expected.set_intensity(cell::Intensity::Bold)
      .set_underline(cell::Underline::Single)
      .set_italic(true)
      .set_strikethrough(true)
      .set_foreground(cell::ColorAttribute::true_color_with_default_fallback({1, 1, 0, 1}))
      .set_background(cell::ColorAttribute::true_color_with_default_fallback({0, 0, 1, 1}));
  EXPECT_EQ(cell_attributes_from_style(style), expected);
  // Everything else keeps its default.
  const cell::CellAttributes plain =
      cell_attributes_from_style({.bg_color = rgba(0, 0, 0), .fg_color = rgba(1, 1, 1)});
  EXPECT_EQ(plain.intensity(), cell::Intensity::Normal);
  EXPECT_FALSE(plain.italic());
  // A tab style has no entry for reverse, so the conversion has no way of turning it on.
  EXPECT_FALSE(plain.reverse());
  // The foreground is a true colour even in a style with no other settings, because fg_color is
  // required and therefore set on the cell in each case.
  EXPECT_EQ(plain.foreground().kind, cell::ColorAttribute::Kind::TrueColorWithDefaultFallback);
}

// Each row gives a palette a single faulty or borderline entry and expects the exact text, which
// names the key at fault.
TEST(Palette, KeyByKeyErrors) {
  struct Case {
    Value value;
    std::string_view result;
  };
  // The arrays need exactly eight colours, so seven and nine are both refused. The indexed map
  // takes integer keys from 0 to 255: 256 is too large, -1 too small, and the text "16" is not
  // turned into a number. It may be left out, as in the empty object, but nil is refused, whereas
  // brights accepts nil as unset. A highlight colour needs the variant form, so a plain colour
  // text fails there.
  const Case cases[] = {
      {Value(Object{}), "ok"},
      {Value(Object{{"ansi", eight_colors()}, {"brights", Value()}}), "ok"},
      {Value(Object{{"ansi", colors({"#000", "#111", "#222", "#333", "#444", "#555", "#666"})}}),
       "Error processing Palette::ansi: Cannot coerce vec of size 7 to array of size 8"},
      {Value(Object{{"ansi", colors({"#000", "#111", "#222", "#333", "#444", "#555", "#666", "#777",
                                     "#888"})}}),
       "Error processing Palette::ansi: Cannot coerce vec of size 9 to array of size 8"},
      // Every element is converted before the count is checked.
      {Value(Object{{"brights", colors({"#000", "#111", "nope"})}}),
       "Error processing Palette::brights: failed to parse nope as RgbaColor.\n{\n    "
       "\"brights\": Array {\n        inner: [\n            \"#000\",\n            "
       "\"#111\",\n            \"nope\",\n        ],\n    },\n}"},
      {Value(Object{{"ansi", "#000"}}),
       "Error processing Palette::ansi: Cannot convert `String` to `array`.\n{\n    \"ansi\": "
       "\"#000\",\n}"},
      {Value(Object{{"ansi", Object{}}}),
       "Error processing Palette::ansi: Cannot convert `Object` to `array`.\n{\n    \"ansi\": "
       "{},\n}"},
      {Value(Object{{"indexed", Object{{Value(std::int64_t{16}), "#ffffff"}}}}), "ok"},
      {Value(Object{{"indexed", Object{{Value(std::int64_t{256}), "#ffffff"}}}}),
       "Error processing Palette::indexed: number too large to fit in target type.\n{\n    "
       "\"indexed\": {\n        256: \"#ffffff\",\n    },\n}"},
      {Value(Object{{"indexed", Object{{Value(std::int64_t{-1}), "#ffffff"}}}}),
       "Error processing Palette::indexed: number too small to fit in target type.\n{\n    "
       "\"indexed\": {\n        -1: \"#ffffff\",\n    },\n}"},
      {Value(Object{{"indexed", Object{{"16", "#ffffff"}}}}),
       "Error processing Palette::indexed: Cannot convert `String` to `u8`.\n{\n    "
       "\"indexed\": {\n        \"16\": \"#ffffff\",\n    },\n}"},
      {Value(Object{{"indexed", Value()}}),
       "Error processing Palette::indexed: missing field `indexed`.\n{\n    \"indexed\": "
       "nil,\n}"},
      {Value(Object{{"indexed", "#fff"}}),
       "Error processing Palette::indexed: Cannot convert `String` to `HashMap`.\n{\n    "
       "\"indexed\": \"#fff\",\n}"},
      {Value(Object{{"copy_mode_active_highlight_bg", "#ff0000"}}),
       "Error processing Palette::copy_mode_active_highlight_bg: `#ff0000` is not a valid "
       "ColorSpec variant. Possible alternatives are `AnsiColor`, `Color`, `Default`.\n{\n    "
       "\"copy_mode_active_highlight_bg\": \"#ff0000\",\n}"},
      {Value(Object{{"tab_bar", Object{{"active_tab", Object{{"bg_color", "#000"}}}}}}),
       "Error processing tab_bar.active_tab.fg_color (types: Palette, TabBarColors, "
       "TabBarColor) missing field `fg_color`.\n{\n    \"bg_color\": \"#000\",\n}"},
      {Value(Array{}), "Cannot convert `Array` to `Palette`"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(conversion_outcome<Palette>(c.value), c.result) << c.value.debug_string();

  // A later key giving the same index wins; keys come in the object's order
  // (U64 keys before I64 keys).
  const auto palette = dynamic_value::from_dynamic<Palette>(
      Value(Object{{"indexed", Object{{Value(std::int64_t{17}), "#222222"},
                                      {Value(std::uint64_t{17}), "#111111"}}}}));
  ASSERT_TRUE(palette);
  // Both keys convert to the u8 index 17 and so share one entry. The U64 key is visited first and
  // sets #111111, then the I64 key replaces it with #222222; the order in the literal has no
  // influence.
  ASSERT_EQ(palette->indexed.size(), 1u);
  EXPECT_EQ(palette->indexed.at(17).to_string(), "#222222");
}

// A misspelt key is skipped with a warning and the remaining keys are still read, so a typing
// error does not cost the user the whole palette.
TEST(Palette, UnknownKeysOnlyWarn) {
  auto [palette, warnings] = dynamic_value::capture_conversion_warnings([] {
    return dynamic_value::from_dynamic<Palette>(
        Value(Object{{"foregrund", "#ffffff"}, {"ansi", eight_colors()}}));
  });
  ASSERT_TRUE(palette);
  EXPECT_TRUE(palette->ansi.has_value());
  // The suggestion is only part of the message; the value is not assigned to the key it resembles.
  EXPECT_FALSE(palette->foreground.has_value());
  EXPECT_EQ(warnings,
            std::vector<std::string>{
                "`foregrund` is not a valid Palette field. Did you mean `foreground`? "
                "There are too many alternatives to list here; consult the "
                "documentation in docs/configuration.md (installed in share/doc/tondrel-tty/)"});
}

// First an empty palette, to see what is written for unset entries, then one with an entry of each
// form, which is also read back.
TEST(Palette, WrittenWithEveryKey) {
  const Value empty = dynamic_value::to_dynamic(Palette{});
  const Object& object = *empty.as_object();
  // Set or not, every key of the schema is written. A new palette key changes this count and the
  // one in color-scheme-file-test.cpp.
  EXPECT_EQ(object.size(), 29u);
  for (const auto& [key, value] : object) {
    if (key == Value("indexed")) {
      // An empty map and not nil, since reading refuses nil for indexed and an empty palette could
      // otherwise not be read back.
      EXPECT_EQ(value.debug_string(), "{}");
    } else {
      EXPECT_TRUE(value.is_null()) << key.debug_string();
    }
  }

  Palette palette;
  palette.foreground = rgba(1.0f, 1.0f, 1.0f);
  palette.ansi = dynamic_value::from_dynamic<std::array<RgbaColor, 8>>(eight_colors()).value();
  palette.indexed[16] = rgba(1.0f, 0.0f, 0.0f);
  palette.indexed[255] = rgba(0.0f, 0.0f, 1.0f, 0.25f);
  palette.tab_bar.emplace().background = rgba(0.0f, 0.0f, 0.0f);
  palette.launcher_label_fg = ColorSpec::ansi(escape_parser::AnsiColor::Red);
  // An explicit Default is written as that text. It stays distinct from an unset entry, which is
  // written as nil.
  palette.quick_select_match_bg = ColorSpec();
  const Value written = dynamic_value::to_dynamic(palette);
  const Object& entries = *written.as_object();
  EXPECT_EQ(*entries.get_by_str("foreground"), Value("#ffffff"));
  EXPECT_EQ(entries.get_by_str("ansi")->debug_string(), eight_colors().debug_string());
  EXPECT_EQ(entries.get_by_str("indexed")->debug_string(),
            "{16: \"#ff0000\", 255: \"rgba(0% 0% 100% 25%)\"}");
  // Index keys are written as unsigned integers. Text keys would be refused on reading, as the
  // String to u8 case above shows.
  EXPECT_EQ(entries.get_by_str("indexed")->as_object()->begin()->first.kind(), Value::Kind::U64);
  EXPECT_EQ(entries.get_by_str("launcher_label_fg")->debug_string(), "{\"AnsiColor\": \"Red\"}");
  EXPECT_EQ(*entries.get_by_str("quick_select_match_bg"), Value("Default"));
  EXPECT_EQ(dynamic_value::from_dynamic<Palette>(written), palette);
}

// The two palettes are built so that entries occur in base only, in over only and in both, which
// covers each way the merge can choose.
TEST(Palette, Merge) {
  Palette base;
  base.foreground = rgba(1, 1, 1);
  base.background = rgba(0, 0, 0);
  base.ansi = dynamic_value::from_dynamic<std::array<RgbaColor, 8>>(eight_colors()).value();
  // Index 16 is in base only, 18 in over only and 17 in both. Base uses red shades and over green
  // ones, so the result shows where each entry came from.
  base.indexed = {{16, rgba(0.1f, 0, 0)}, {17, rgba(0.2f, 0, 0)}};
  base.tab_bar.emplace().background = rgba(0, 0, 1);
  base.tab_bar->active_tab = TabBarColor{.bg_color = rgba(0, 0, 0), .fg_color = rgba(1, 1, 1)};
  base.copy_mode_active_highlight_bg = ColorSpec();

  Palette over;
  over.background = rgba(0.5f, 0.5f, 0.5f);
  // Set only in over; the colours themselves are borrowed from base for convenience and play no
  // part in the outcome.
  over.brights = base.ansi;
  over.indexed = {{17, rgba(0, 0.2f, 0)}, {18, rgba(0, 0.3f, 0)}};
  over.tab_bar.emplace().background = rgba(1, 0, 0);
  over.copy_mode_active_highlight_bg = ColorSpec::ansi(escape_parser::AnsiColor::Lime);

  // The second palette takes precedence. Entries that it leaves unset come from the first.
  const Palette merged = merge_palette(base, over);
  EXPECT_EQ(merged.foreground, base.foreground);
  EXPECT_EQ(merged.background, over.background);
  EXPECT_EQ(merged.ansi, base.ansi);
  EXPECT_EQ(merged.brights, over.brights);
  // The maps are joined by index instead of one replacing the other: 16 and 18 are both kept, and
  // 17 has the green of over.
  const std::map<std::uint8_t, RgbaColor> indexed = {
      {16, rgba(0.1f, 0, 0)}, {17, rgba(0, 0.2f, 0)}, {18, rgba(0, 0.3f, 0)}};
  EXPECT_EQ(merged.indexed, indexed);
  ASSERT_TRUE(merged.tab_bar);
  // The tab bar is merged one level deep: over supplies the background, and the active tab that it
  // does not set is still the one from base.
  EXPECT_EQ(merged.tab_bar->background, over.tab_bar->background);
  EXPECT_EQ(merged.tab_bar->active_tab, base.tab_bar->active_tab);
  // Base has a set Default here and over has Lime, so the later spec replaces an explicit default
  // like any other value.
  EXPECT_EQ(merged.copy_mode_active_highlight_bg, over.copy_mode_active_highlight_bg);

  // A tab bar present on one side only is taken as it is; entries are taken
  // whole, never mixed key by key.
  EXPECT_EQ(merge_palette(Palette{}, over).tab_bar, over.tab_bar);
  EXPECT_EQ(merge_palette(base, Palette{}).tab_bar, base.tab_bar);
  EXPECT_EQ(merge_palette(Palette{}, Palette{}).tab_bar, std::nullopt);
  Palette italic_tab;
  italic_tab.tab_bar.emplace().active_tab =
      TabBarColor{.italic = true, .bg_color = rgba(0, 1, 0), .fg_color = rgba(0, 0, 0)};
  // Both sides have an active tab, and the one from the second palette is taken with all its
  // members, black text included.
  EXPECT_EQ(merge_palette(base, italic_tab).tab_bar->active_tab, italic_tab.tab_bar->active_tab);
  EXPECT_EQ(merge_palette(base, italic_tab).tab_bar->background, base.tab_bar->background);

  // An empty palette is neutral on either side, so merging with it gives back the other one
  // unchanged.
  EXPECT_EQ(merge_palette(base, Palette{}), base);
  EXPECT_EQ(merge_palette(Palette{}, base), base);
}

// The shape of the terminal's palette type, which lives above this library.
struct TerminalPalette {
  std::array<color::SrgbaTuple, 256> colors{};
  // No two of the named colours are equal, so a conversion that mixes up two members is caught by
  // the comparisons below.
  color::SrgbaTuple foreground{1, 0, 0, 1};
  color::SrgbaTuple background{0, 1, 0, 1};
  color::SrgbaTuple cursor_fg{0, 0, 1, 1};
  color::SrgbaTuple cursor_bg{1, 1, 0, 1};
  color::SrgbaTuple cursor_border{1, 0, 1, 1};
  color::SrgbaTuple selection_fg{0, 1, 1, 1};
  color::SrgbaTuple selection_bg{0.5f, 0, 0, 1};
  color::SrgbaTuple scrollbar_thumb{0, 0.5f, 0, 1};
  color::SrgbaTuple split{0, 0, 0.5f, 1};
};

TEST(Palette, FromATerminalPalette) {
  TerminalPalette terminal;
  for (std::size_t i = 0; i < 256; ++i) {
    // The red channel encodes the index, which makes all 256 colours different and shows exactly
    // which slot an entry was copied from.
    terminal.colors[i] = {static_cast<float>(i) / 255.0f, 0, 0, 1};
  }
  // This type exists only in this file, so the function has to be a template that reaches the
  // members by name. Renaming a member here would stop it compiling.
  const Palette palette = palette_from_color_palette(terminal);
  EXPECT_EQ(palette.foreground, RgbaColor{terminal.foreground});
  EXPECT_EQ(palette.background, RgbaColor{terminal.background});
  EXPECT_EQ(palette.cursor_fg, RgbaColor{terminal.cursor_fg});
  EXPECT_EQ(palette.cursor_bg, RgbaColor{terminal.cursor_bg});
  EXPECT_EQ(palette.cursor_border, RgbaColor{terminal.cursor_border});
  EXPECT_EQ(palette.selection_fg, RgbaColor{terminal.selection_fg});
  EXPECT_EQ(palette.selection_bg, RgbaColor{terminal.selection_bg});
  EXPECT_EQ(palette.scrollbar_thumb, RgbaColor{terminal.scrollbar_thumb});
  EXPECT_EQ(palette.split, RgbaColor{terminal.split});
  // Both arrays are dereferenced in the loop, so a missing one has to end the test here.
  ASSERT_TRUE(palette.ansi && palette.brights);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ((*palette.ansi)[i], RgbaColor{terminal.colors[i]});
    // Slots 0 to 7 become ansi and 8 to 15 become brights, so terminal colour 9 is brights[1].
    EXPECT_EQ((*palette.brights)[i], RgbaColor{terminal.colors[i + 8]});
  }
  // What remains are the slots 16 to 255, which makes 256 - 16 = 240 entries. Each keeps its
  // original number as its key, so 200 is looked up as 200 and not as 184.
  ASSERT_EQ(palette.indexed.size(), 240u);
  EXPECT_EQ(palette.indexed.begin()->first, 16);
  EXPECT_EQ(palette.indexed.rbegin()->first, 255);
  EXPECT_EQ(palette.indexed.at(200), RgbaColor{terminal.colors[200]});
  // Entries for which the terminal palette has no member stay unset. Merged over another palette,
  // the result therefore leaves that palette's values for them in place.
  EXPECT_FALSE(palette.tab_bar || palette.visual_bell || palette.compose_cursor ||
               palette.compose_fg || palette.compose_bg || palette.copy_mode_active_highlight_fg ||
               palette.launcher_label_bg);
}

}  // namespace
}  // namespace config
