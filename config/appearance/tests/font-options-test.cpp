// Font requests of the configuration: weights, load flags (checked against
// FreeType's own values), the face enums, fonts, styles and style rules,
// the fallback list and the reduction of family names.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "config/appearance/font-weight.h"
#include "config/appearance/freetype-load-flags.h"
#include "config/appearance/text-style.h"
#include "config/types/tests/conversion-text.h"
#include "dynamic-value/convert.h"

namespace config {
namespace {

using dynamic_value::Array;
using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_text;

// Each row goes through conversion_text, which gives the debug text of the converted value or,
// when the conversion fails, the text of the error. One string column can therefore cover both
// outcomes.
TEST(FontWeight, Conversions) {
  struct Case {
    Value value;
    std::string_view result;
  };
  // There are two kinds of refusal. A value that cannot be seen as an unsigned whole number or a
  // name fails with "Cannot convert", as -1, 700.5 and NaN do. A value that can, but lies outside
  // 1 to 65535, fails with "invalid font weight", as 0 and 70000 do. So 700.0 passes as 700, and
  // -0.0 gets as far as the range check and is reported as 0. Names are matched with their exact
  // case.
  const Case cases[] = {
      {Value(450), "FontWeight(450)"},
      {Value(std::uint64_t{65535}), "FontWeight(65535)"},
      {Value("Bold"), "FontWeight(700)"},
      {Value("DemiLight"), "FontWeight(350)"},
      {Value("ExtraBlack"), "FontWeight(1000)"},
      {Value(700.0), "FontWeight(700)"},
      {Value("bold"), "invalid font weight bold"},
      {Value(""), "invalid font weight "},
      {Value(0), "invalid font weight 0"},
      {Value(70000), "invalid font weight 70000"},
      {Value(-0.0), "invalid font weight 0"},
      {Value(-1), "Cannot convert `I64` to `FontWeight`"},
      {Value(700.5), "Cannot convert `F64` to `FontWeight`"},
      {Value(-1.0), "Cannot convert `F64` to `FontWeight`"},
      {Value(std::nan("")), "Cannot convert `F64` to `FontWeight`"},
      {Value(std::numeric_limits<double>::infinity()), "Cannot convert `F64` to `FontWeight`"},
      // 2^64 itself saturates to the largest unsigned number.
      {Value(18446744073709551616.0), "invalid font weight 18446744073709551615"},
      {Value(1e30), "Cannot convert `F64` to `FontWeight`"},
      {Value(true), "Cannot convert `Bool` to `FontWeight`"},
      {Value(), "Cannot convert `Null` to `FontWeight`"},
  };
  for (const Case& c : cases) {
    // The input is added to the failure message because several rows share the same error text,
    // which alone would not tell which row broke.
    EXPECT_EQ(conversion_text<FontWeight>(c.value), c.result) << c.value.debug_string();
  }

  // The opposite direction: what a weight is written as, and how it appears inside display text. A
  // name is quoted in the display text, a number is not.
  struct Written {
    FontWeight weight;
    Value value;
    std::string_view display;
  };
  // A weight that has a name is written as that name and any other as an unsigned number, so 450
  // stays a number while kBold turns into "Bold". The smallest legal weight, 1, is covered too.
  const Written written[] = {
      {FontWeight(450), Value(std::uint64_t{450}), "450"},
      {FontWeight::kBold, Value("Bold"), "\"Bold\""},
      {FontWeight::kBook, Value("Book"), "\"Book\""},
      {FontWeight(1), Value(std::uint64_t{1}), "1"},
  };
  for (const Written& w : written) {
    const Value value = dynamic_value::to_dynamic(w.weight);
    EXPECT_EQ(value.debug_string(), w.value.debug_string());
    // The kind is compared apart from the text, since a number of another kind could print the
    // same digits and slip through the check above.
    EXPECT_EQ(value.kind(), w.value.kind());
    EXPECT_EQ(w.weight.display_text(), w.display);
    // Whatever is written, name or number, has to read back to the same weight.
    EXPECT_EQ(dynamic_value::from_dynamic<FontWeight>(value), w.weight);
  }
}

// With equal values, the bits can go to FreeType without a translation table. The casts bring
// FreeType's signed macros to the unsigned type of bits(), so that both sides compare as the same
// type.
TEST(FreeTypeLoadFlags, BitsAreFreeTypesOwn) {
  EXPECT_EQ(FreeTypeLoadFlags().bits(), static_cast<std::uint32_t>(FT_LOAD_DEFAULT));
  EXPECT_EQ(FreeTypeLoadFlags::kNoHinting, static_cast<std::uint32_t>(FT_LOAD_NO_HINTING));
  EXPECT_EQ(FreeTypeLoadFlags::kNoBitmap, static_cast<std::uint32_t>(FT_LOAD_NO_BITMAP));
  EXPECT_EQ(FreeTypeLoadFlags::kForceAutohint, static_cast<std::uint32_t>(FT_LOAD_FORCE_AUTOHINT));
  EXPECT_EQ(FreeTypeLoadFlags::kMonochrome, static_cast<std::uint32_t>(FT_LOAD_MONOCHROME));
  EXPECT_EQ(FreeTypeLoadFlags::kNoAutohint, static_cast<std::uint32_t>(FT_LOAD_NO_AUTOHINT));
  EXPECT_EQ(FreeTypeLoadFlags::kSvgOnly, static_cast<std::uint32_t>(FT_LOAD_SVG_ONLY));
#ifdef FT_LOAD_NO_SVG
  EXPECT_EQ(FreeTypeLoadFlags::kNoSvg, static_cast<std::uint32_t>(FT_LOAD_NO_SVG));
#else
  // FreeType before 2.13 has no name for it; it is the bit after SVG_ONLY.
  EXPECT_EQ(FreeTypeLoadFlags::kNoSvg, static_cast<std::uint32_t>(FT_LOAD_SVG_ONLY) << 1);
#endif
}

// Reading splits the text at each bar, trims the pieces and joins their bits. Writing goes by the
// bits alone, so the order, spacing and repeats of the input are lost.
TEST(FreeTypeLoadFlags, TextForms) {
  struct Case {
    std::string_view text;
    std::string_view result;  // the written text, or the error
  };
  // DEFAULT stands for no bits, so it disappears beside another flag and is written only when it
  // is alone. The written order is fixed but is not the numeric one: NO_SVG comes before
  // FORCE_AUTOHINT, although its bit is higher. An empty piece is an error, also after a trailing
  // bar. Of several bad pieces the first is reported, together with the whole input.
  const Case cases[] = {
      {"NO_HINTING | MONOCHROME", "NO_HINTING|MONOCHROME"},
      {"DEFAULT", "DEFAULT"},
      {"DEFAULT|DEFAULT", "DEFAULT"},
      {"MONOCHROME|DEFAULT|MONOCHROME", "MONOCHROME"},
      {" SVG_ONLY |NO_SVG|NO_BITMAP|FORCE_AUTOHINT|NO_AUTOHINT|NO_HINTING",
       "NO_HINTING|NO_BITMAP|NO_SVG|SVG_ONLY|FORCE_AUTOHINT|NO_AUTOHINT"},
      // Trimmed of Unicode white space (a no-break space here).
      {"\xc2\xa0NO_BITMAP\t", "NO_BITMAP"},
      {"", "invalid FreeTypeLoadFlags `` in ``"},
      {"NO_SVG||MONOCHROME", "invalid FreeTypeLoadFlags `` in `NO_SVG||MONOCHROME`"},
      {"NO_SVG|", "invalid FreeTypeLoadFlags `` in `NO_SVG|`"},
      {"no_hinting", "invalid FreeTypeLoadFlags `no_hinting` in `no_hinting`"},
      {"NO_HINTING | bogus | worse",
       "invalid FreeTypeLoadFlags `bogus` in `NO_HINTING | bogus | worse`"},
  };
  for (const Case& c : cases) {
    // The conversion returns either flags or an error, and both are turned into text so that they
    // can be compared with the one result column.
    auto flags = dynamic_value::from_dynamic<FreeTypeLoadFlags>(Value(c.text));
    const std::string result = flags ? flags->to_text() : flags.error().to_string();
    EXPECT_EQ(result, c.result) << c.text;
    // Only for accepted rows does the result column hold flag text. That text must be what
    // to_dynamic writes and must parse to the same flags, which makes it a stable form.
    if (flags) {
      EXPECT_EQ(dynamic_value::to_dynamic(*flags), Value(c.result));
      EXPECT_EQ(FreeTypeLoadFlags::parse(c.result), *flags);
    }
  }
  // NO_HINTING is 0x2 and MONOCHROME is 0x1000, together 0x1002.
  EXPECT_EQ(FreeTypeLoadFlags::parse("NO_HINTING | MONOCHROME")->bits(), 0x1002u);
  // The flags are read from text only; a plain number is not taken as raw bits.
  EXPECT_EQ(conversion_text<FreeTypeLoadFlags>(Value(2)), "Cannot convert `I64` to `String`");
}

// Flags can be built from arbitrary bits, including ones that have no name here. The debug text
// keeps those as a hexadecimal remainder, while the written text leaves them out.
TEST(FreeTypeLoadFlags, DebugText) {
  struct Case {
    std::uint32_t bits;
    std::string_view debug;
    std::string_view written;
  };
  // 0x1000004 is NO_SVG (0x1000000) plus the unnamed 0x4, so only the debug text mentions the 0x4.
  // Several unnamed bits are shown as one number, as in 0x80000001. With no named bit left, the
  // written text is DEFAULT and not an empty string, which the parser would refuse.
  const Case cases[] = {
      {0, "DEFAULT", "DEFAULT"},
      {0x1002, "NO_HINTING | MONOCHROME", "NO_HINTING|MONOCHROME"},
      {0x1000004, "NO_SVG | 0x4", "NO_SVG"},
      {0x1800000, "NO_SVG | SVG_ONLY", "NO_SVG|SVG_ONLY"},
      // Bits without a name are not written; what is written reads back.
      {0x4, "0x4", "DEFAULT"},
      {0x80000001, "0x80000001", "DEFAULT"},
  };
  for (const Case& c : cases) {
    const FreeTypeLoadFlags flags(c.bits);
    EXPECT_EQ(dynamic_value::debug_text(flags), c.debug);
    EXPECT_EQ(flags.to_text(), c.written);
  }
}

TEST(FontEnums, ConvertByExactName) {
  EXPECT_EQ(conversion_text<FontStyle>(Value("Oblique")), "Oblique");
  // An object is judged by its keys: having none is an error of its own, and a single key that
  // names a variant is refused as well.
  EXPECT_EQ(conversion_text<FontStyle>(Value(Object{})),
            "Expected a valid `FontStyle` variant name as single key in object, but there are 0 "
            "keys");
  EXPECT_EQ(conversion_text<FontStyle>(Value(Object{{"Italic", 1}})),
            "`Italic` is not a valid FontStyle variant. Did you mean `Italic`? The other option is "
            "`Normal`, `Oblique`");
  EXPECT_EQ(conversion_text<FontStretch>(Value("SemiExpanded")), "SemiExpanded");
  EXPECT_EQ(conversion_text<FreeTypeLoadTarget>(Value("HorizontalLcd")), "HorizontalLcd");
  // Matching is case-sensitive. The near miss "mono" brings a suggestion, and the remaining
  // variants follow in alphabetical order.
  EXPECT_EQ(conversion_text<FreeTypeLoadTarget>(Value("mono")),
            "`mono` is not a valid FreeTypeLoadTarget variant. Did you mean `Mono`? The other "
            "option is `HorizontalLcd`, `Light`, `Normal`, `VerticalLcd`");
  EXPECT_EQ(conversion_text<FontLocatorSelection>(Value("ConfigDirsOnly")), "ConfigDirsOnly");
  EXPECT_EQ(conversion_text<FontRasterizerSelection>(Value("Harfbuzz")), "Harfbuzz");
  EXPECT_EQ(conversion_text<FontShaperSelection>(Value("Allsorts")), "Allsorts");
  EXPECT_EQ(conversion_text<AllowSquareGlyphOverflow>(Value("WhenFollowedBySpace")),
            "WhenFollowedBySpace");
  // No letter of "rgb" equals one in "RGB" when case counts, so there is no suggestion and only
  // the list of alternatives is given.
  EXPECT_EQ(conversion_text<DisplayPixelGeometry>(Value("rgb")),
            "`rgb` is not a valid DisplayPixelGeometry variant. Possible alternatives are `BGR`, "
            "`RGB`");
  EXPECT_EQ(conversion_text<DisplayPixelGeometry>(Value(1)),
            "Cannot convert `I64` to `DisplayPixelGeometry`");
}

// Holds the three fields that have no default when read. Cases built on it add just the field they
// are about, and so cannot fail over a missing one.
Object font_object(std::string_view family) {
  return Object{{"family", family}, {"is_fallback", false}, {"is_synthetic", false}};
}

TEST(FontAttributes, Conversions) {
  struct Case {
    Value value;
    std::string_view result;
  };
  // Every other field may be left out: weight then becomes 400, stretch and style become Normal,
  // and the optional ones None. The first row lacks both flags, yet only is_fallback is reported,
  // because reading stops at the first error. The message ends with a print of the whole object,
  // so the expected texts also depend on that layout.
  const Case cases[] = {
      {Value(Object{{"family", "Fira Code"}}),
       "Error processing FontAttributes::is_fallback: missing field `is_fallback`.\n{\n    "
       "\"family\": \"Fira Code\",\n}"},
      {Value(Object{{"is_fallback", false}, {"is_synthetic", false}}),
       "Error processing FontAttributes::family: missing field `family`.\n{\n    "
       "\"is_fallback\": false,\n    \"is_synthetic\": false,\n}"},
      {Value(font_object("Fira Code")),
       "FontAttributes { family: \"Fira Code\", weight: FontWeight(400), stretch: Normal, "
       "style: Normal, is_fallback: false, is_synthetic: false, harfbuzz_features: None, "
       "freetype_load_target: None, freetype_render_target: None, freetype_load_flags: None, "
       "scale: None, assume_emoji_presentation: None }"},
      {[] {
         Object o = font_object("Iosevka");
         o.insert(Value("weight"), Value("Bold"));
         o.insert(Value("stretch"), Value("Condensed"));
         o.insert(Value("style"), Value("Italic"));
         o.insert(Value("harfbuzz_features"), Value(Array{{Value("calt=0"), Value("zero")}}));
         o.insert(Value("freetype_load_target"), Value("Light"));
         // An explicit null in an optional field reads the same as a missing key, hence None in
         // the expected text.
         o.insert(Value("freetype_render_target"), Value());
         o.insert(Value("freetype_load_flags"), Value("NO_HINTING"));
         // A whole number is accepted for the floating-point scale and shows up as 2.0.
         o.insert(Value("scale"), Value(2));
         o.insert(Value("assume_emoji_presentation"), Value(true));
         return Value(std::move(o));
       }(),
       "FontAttributes { family: \"Iosevka\", weight: FontWeight(700), stretch: Condensed, "
       "style: Italic, is_fallback: false, is_synthetic: false, harfbuzz_features: "
       "Some([\"calt=0\", \"zero\"]), freetype_load_target: Some(Light), "
       "freetype_render_target: None, freetype_load_flags: Some(NO_HINTING), scale: Some(2.0), "
       "assume_emoji_presentation: Some(true) }"},
      {[] {
         Object o = font_object("Iosevka");
         // NaN is refused while the field is read, so a font can never carry a scale that is
         // unequal to itself and would break comparison of fonts.
         o.insert(Value("scale"), Value(std::nan("")));
         return Value(std::move(o));
       }(),
       "Error processing FontAttributes::scale: NotNan constructed with NaN.\n{\n    "
       "\"family\": \"Iosevka\",\n    \"is_fallback\": false,\n    \"is_synthetic\": "
       "false,\n    \"scale\": NaN,\n}"},
      {Value("Fira Code"), "Cannot convert `String` to `FontAttributes`"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(conversion_text<FontAttributes>(c.value), c.result) << c.value.debug_string();
  }
}

TEST(FontAttributes, WrittenAndDisplayed) {
  FontAttributes font;
  font.family = "Fira Code";
  font.weight = FontWeight(450);
  const Value value = dynamic_value::to_dynamic(font);
  // Writing leaves nothing out: unset optional fields appear as nil, and the keys are printed in
  // alphabetical order, whatever the order of the fields in the type.
  EXPECT_EQ(
      value.debug_string(),
      "{\"assume_emoji_presentation\": nil, \"family\": \"Fira Code\", \"freetype_load_flags\": "
      "nil, \"freetype_load_target\": nil, \"freetype_render_target\": nil, "
      "\"harfbuzz_features\": nil, \"is_fallback\": false, \"is_synthetic\": false, \"scale\": "
      "nil, \"stretch\": \"Normal\", \"style\": \"Normal\", \"weight\": 450}");
  // The nil entries must read back as unset fields, or this comparison would fail.
  EXPECT_EQ(dynamic_value::from_dynamic<FontAttributes>(value), font);
  EXPECT_EQ(font.display_text(),
            "corvane.font('Fira Code', {weight=450, stretch='Normal', style=Normal})");

  font.weight = FontWeight::kBold;
  font.stretch = FontStretch::Expanded;
  font.style = FontStyle::Oblique;
  // make returns a result that has to be unwrapped; 1.5 is not NaN, so value() succeeds.
  font.scale = dynamic_value::NotNan::make(1.5).value();
  font.freetype_load_flags = FreeTypeLoadFlags(0x1002);
  font.harfbuzz_features = std::vector<std::string>{"liga=0"};
  // The display text shows family, weight, stretch and style only. The scale, load flags and
  // features set above do not appear, so two different fonts can share one display text. The style
  // is printed without quotes, unlike the stretch.
  EXPECT_EQ(font.display_text(),
            "corvane.font('Fira Code', {weight=\"Bold\", stretch='Expanded', style=Oblique})");
  const Value full = dynamic_value::to_dynamic(font);
  EXPECT_EQ(full.as_object()->get_by_str("weight")->debug_string(), "\"Bold\"");
  EXPECT_EQ(full.as_object()->get_by_str("freetype_load_flags")->debug_string(),
            "\"NO_HINTING|MONOCHROME\"");
  // Round trip with the optional fields filled, to complement the mostly empty font above.
  EXPECT_EQ(dynamic_value::from_dynamic<FontAttributes>(full), font);
}

TEST(TextStyle, ConversionsAndDefault) {
  // Neither field is required: a missing font gives an empty list, not the default font.
  EXPECT_EQ(conversion_text<TextStyle>(Value(Object{})),
            "TextStyle { font: [], foreground: None }");
  EXPECT_EQ(conversion_text<TextStyle>(Value(Object{{"foreground", Value()}})),
            "TextStyle { font: [], foreground: None }");
  // An empty object is accepted where the font list is expected and counts as an empty list. The
  // style itself is stricter: further down, an empty array in its place is an error.
  EXPECT_EQ(conversion_text<TextStyle>(Value(Object{{"font", Object{}}, {"foreground", "red"}})),
            "TextStyle { font: [], foreground: Some(RgbaColor { color: SrgbaTuple(1.0, 0.0, 0.0, "
            "1.0) }) }");
  // An error inside a list element names the path font.family and the types passed through, a
  // different form from the one for a font converted directly.
  EXPECT_EQ(conversion_text<TextStyle>(Value(Object{{"font", Array{{Value(Object{})}}}})),
            "Error processing font.family (types: TextStyle, FontAttributes) missing field "
            "`family`.\n{}");
  EXPECT_EQ(conversion_text<TextStyle>(Value(Array{})), "Cannot convert `Array` to `TextStyle`");

  const TextStyle style = TextStyle::default_style();
  // This has to be an ASSERT, because front() on an empty vector below would be undefined
  // behaviour.
  ASSERT_EQ(style.font.size(), 1u);
  // The default font is the default-constructed FontAttributes, so changing a default member of
  // that type also changes the default style.
  EXPECT_EQ(style.font.front(), FontAttributes{});
  EXPECT_EQ(style.font.front().family, "JetBrains Mono");
  EXPECT_EQ(style.foreground, std::nullopt);
  const Value written = dynamic_value::to_dynamic(style);
  // Both keys are written even though the foreground is unset; it is present as null.
  EXPECT_EQ(written.as_object()->size(), 2u);
  EXPECT_TRUE(written.as_object()->get_by_str("foreground")->is_null());
  EXPECT_EQ(dynamic_value::from_dynamic<TextStyle>(written), style);
}

// Reduces a font list to names with a mark for fallback entries, so that order, content and the
// fallback flag can be checked in a single comparison.
std::vector<std::string> families(const std::vector<FontAttributes>& fonts) {
  std::vector<std::string> out;
  for (const FontAttributes& font : fonts) {
    out.push_back(font.family + (font.is_fallback ? " (fallback)" : ""));
  }
  return out;
}

TEST(TextStyle, FontWithFallback) {
  using Families = std::vector<std::string>;
  // The default font is already in the list, so it is not added again and stays unmarked; only the
  // other two follow as fallbacks.
  EXPECT_EQ(families(TextStyle::default_style().font_with_fallback()),
            (Families{"JetBrains Mono", "Noto Color Emoji (fallback)",
                      "Symbols Nerd Font Mono (fallback)"}));

  TextStyle fira;
  fira.font.emplace_back().family = "Fira Code";
  // Here the default font is missing and is added first among the fallbacks, after the configured
  // fonts, so that these keep their precedence.
  EXPECT_EQ(families(fira.font_with_fallback()),
            (Families{"Fira Code", "JetBrains Mono (fallback)", "Noto Color Emoji (fallback)",
                      "Symbols Nerd Font Mono (fallback)"}));

  // Only an entry equal in every field counts as the default being there;
  // the emoji and symbols fonts are appended every time.
  TextStyle bold_default;
  // Only the weight differs from the default font, which is enough for the default to be appended
  // below under the same family name.
  bold_default.font.emplace_back().weight = FontWeight::kBold;
  bold_default.font.emplace_back().family = "Noto Color Emoji";
  EXPECT_EQ(families(bold_default.font_with_fallback()),
            (Families{"JetBrains Mono", "Noto Color Emoji", "JetBrains Mono (fallback)",
                      "Noto Color Emoji (fallback)", "Symbols Nerd Font Mono (fallback)"}));
  const std::vector<FontAttributes> fonts = bold_default.font_with_fallback();
  // Index 2 is the default font added after the two configured entries. It keeps its own regular
  // weight and does not take over the bold one of the first entry.
  EXPECT_EQ(fonts[2].weight, FontWeight::kRegular);
  EXPECT_FALSE(fonts[2].is_synthetic);

  // With nothing configured, all entries are fallbacks, the default font included.
  TextStyle empty;
  EXPECT_EQ(families(empty.font_with_fallback()),
            (Families{"JetBrains Mono (fallback)", "Noto Color Emoji (fallback)",
                      "Symbols Nerd Font Mono (fallback)"}));
}

// Style words are cut from the end again and again, with white space trimmed in between, until
// none is left.
TEST(TextStyle, FamilyReduction) {
  struct Case {
    std::string_view family;
    std::string_view reduced;
  };
  // "Roboto Condensed Light" loses Light, then Condensed. No space is needed before a word, so
  // "Foo BoldBold" shrinks to "Foo". ExtraBold has to go as a whole, since cutting Bold alone
  // would leave "Iosevka Extra". Only the end is examined, which is why "BoldFace" stays. A name
  // made of nothing but style words becomes empty.
  const Case cases[] = {
      {"Fira Code Bold Italic", "Fira Code"},
      // Case-sensitive: "bold" is no style word.
      {"Source Code Pro Semibold", "Source Code Pro Semibold"},
      {"Source Code Pro SemiBold", "Source Code Pro"},
      {"Iosevka ExtraBold", "Iosevka"},
      {"Roboto Condensed Light", "Roboto"},
      {"Hack Regular Regular", "Hack"},
      {"Foo BoldBold", "Foo"},
      {"  JetBrains Mono  ", "JetBrains Mono"},
      {"Noto Sans Thin\xe3\x80\x80", "Noto Sans"},  // ideographic space
      {"Bold Italic", ""},
      {"BoldFace", "BoldFace"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(reduce_family_name(c.family), c.reduced) << c.family;

  TextStyle style;
  style.font.emplace_back().family = "Fira Code Bold Italic";
  style.font.back().weight = FontWeight::kBold;
  style.font.emplace_back().family = "Noto Sans Italic";
  style.foreground = RgbaColor::parse("red").value();
  // Only the family of the first font is reduced. Its weight stays bold, and the second font keeps
  // "Noto Sans Italic" although that name could be reduced too.
  const TextStyle stripped = style.strip_first_family();
  EXPECT_EQ(stripped.font[0].family, "Fira Code");
  EXPECT_EQ(stripped.font[0].weight, FontWeight::kBold);
  EXPECT_EQ(stripped.font[1], style.font[1]);
  EXPECT_EQ(stripped.foreground, style.foreground);
  // An empty font list must be handled, since there is no first entry to change.
  EXPECT_EQ(TextStyle{}.strip_first_family(), TextStyle{});
}

// The two weights are chosen so that one reaches a limit of the 16-bit range in each direction and
// the other does not.
TEST(TextStyle, SyntheticVariants) {
  TextStyle style;
  style.font.emplace_back().weight = FontWeight(65500);
  style.font.emplace_back().weight = FontWeight(200);
  style.foreground = RgbaColor::parse("blue").value();

  const TextStyle bold = style.as_bold();
  // Bold adds 400: 200 becomes 600, while 65500 would pass the top and is held at 65535 instead of
  // wrapping round to a thin weight.
  EXPECT_EQ(bold.font[0].weight, FontWeight(65535));
  EXPECT_EQ(bold.font[1].weight, FontWeight(600));
  const TextStyle half = style.as_half_bright();
  // Half-bright takes away 300: 65500 becomes 65200, and 200 is held at 0 instead of wrapping
  // round to a huge weight.
  EXPECT_EQ(half.font[0].weight, FontWeight(65200));
  EXPECT_EQ(half.font[1].weight, FontWeight(0));
  const TextStyle italic = style.as_italic();
  EXPECT_EQ(italic.font[0].style, FontStyle::Italic);
  // Italic changes the slant and leaves the weight alone.
  EXPECT_EQ(italic.font[0].weight, style.font[0].weight);
  // Common to the three variants: the foreground is carried over, and every font, not just the
  // first, is marked synthetic.
  for (const TextStyle* variant : {&bold, &half, &italic}) {
    EXPECT_EQ(variant->foreground, style.foreground);
    for (const FontAttributes& font : variant->font) EXPECT_TRUE(font.is_synthetic);
  }
}

TEST(StyleRule, Conversions) {
  // The font is the one required field of a rule, although an empty object will do for it, as the
  // next check shows.
  EXPECT_EQ(conversion_text<StyleRule>(Value(Object{{"italic", true}})),
            "Error processing StyleRule::font: missing field `font`.\n{\n    \"italic\": true,\n}");
  EXPECT_EQ(conversion_text<StyleRule>(Value(Object{{"font", Object{}}})),
            "StyleRule { intensity: None, underline: None, italic: None, blink: None, reverse: "
            "None, strikethrough: None, invisible: None, font: TextStyle { font: [], foreground: "
            "None } }");
  // A null underline reads as None like an absent key, whereas an explicit false is kept as
  // Some(false). A rule can thus tell "must be off" from "does not matter".
  EXPECT_EQ(conversion_text<StyleRule>(Value(Object{{"font", Object{}},
                                                    {"intensity", "Bold"},
                                                    {"blink", "Rapid"},
                                                    {"underline", Value()},
                                                    {"invisible", false}})),
            "StyleRule { intensity: Some(Bold), underline: None, italic: None, blink: "
            "Some(Rapid), reverse: None, strikethrough: None, invisible: Some(false), font: "
            "TextStyle { font: [], foreground: None } }");
  EXPECT_EQ(conversion_text<StyleRule>(Value(Object{{"font", Object{}}, {"blink", "Fast"}})),
            "Error processing StyleRule::blink: `Fast` is not a valid Blink variant. Possible "
            "alternatives are `None`, `Rapid`, `Slow`.\n{\n    \"blink\": \"Fast\",\n    "
            "\"font\": {},\n}");

  StyleRule rule;
  rule.italic = true;
  rule.underline = cell::Underline::Dotted;
  rule.font = TextStyle::default_style();
  const Value written = dynamic_value::to_dynamic(rule);
  // Seven optional conditions and the font make eight keys; unset conditions are written as null
  // and not dropped.
  EXPECT_EQ(written.as_object()->size(), 8u);
  EXPECT_EQ(written.as_object()->get_by_str("underline")->debug_string(), "\"Dotted\"");
  EXPECT_TRUE(written.as_object()->get_by_str("reverse")->is_null());
  // The nulls must come back as unset conditions and not as false, or the rule would differ.
  EXPECT_EQ(dynamic_value::from_dynamic<StyleRule>(written), rule);
}

}  // namespace
}  // namespace config
