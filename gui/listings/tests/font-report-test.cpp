// The font report's pieces: code points to text and the headings of font
// rules. The whole report runs in gui/app/tests/program-test.cpp.

#include "gui/listings/font-report.h"

#include <gtest/gtest.h>

namespace gui::listings {
namespace {

// Checks how comma-separated hex code points become UTF-8 text, with the exact error messages, and
// how a font rule's conditions become a heading. The first test runs a table in which a null
// `text` selects the error check; the second compares an empty rule with one that has its
// conditions set.
TEST(TextFromCodepoints, HexPiecesSeparatedByCommas) {
  struct Case {
    const char* codepoints;
    const char* text;  // nullptr: the error below
    const char* error;
  };
  // Two stages can refuse a piece. 100000000 is 2 to the power 32 and fails as a number; 110000
  // and d800 parse, fail as code points and are reported in decimal (d800 is 55296). A plus sign
  // is accepted, a leading space is not, and a trailing comma leaves an empty last piece.
  const Case cases[] = {
      {"41,1F600", "A\xf0\x9f\x98\x80", nullptr},
      {"+41,+e9", "A\xc3\xa9", nullptr},
      {"10FFFF", "\xf4\x8f\xbf\xbf", nullptr},
      {" 41", nullptr, " 41 is not a hex number: invalid digit found in string"},
      {"41,", nullptr, " is not a hex number: cannot parse integer from empty string"},
      {"", nullptr, " is not a hex number: cannot parse integer from empty string"},
      {"100000000", nullptr,
       "100000000 is not a hex number: number too large to fit in target type"},
      {"d800", nullptr, "55296 is not a valid unicode codepoint value"},
      {"110000", nullptr, "1114112 is not a valid unicode codepoint value"},
      {"4g", nullptr, "4g is not a hex number: invalid digit found in string"},
  };
  for (const auto& c : cases) {
    auto text = text_from_codepoints(c.codepoints);
    if (c.text != nullptr) {
      ASSERT_TRUE(text) << c.codepoints << ": " << text.error().to_string();
      EXPECT_EQ(*text, c.text);
    } else {
      ASSERT_FALSE(text) << c.codepoints;
      EXPECT_EQ(text.error().to_string(), c.error);
    }
  }
}

TEST(StyleRuleHeading, ConditionsInTheirOrder) {
  config::StyleRule none;
  EXPECT_EQ(style_rule_heading(none), "When:");
  // Set in a different order than the heading prints, and partly to false: a condition is listed
  // once it has a value, whatever that value is.
  config::StyleRule all;
  all.invisible = false;
  all.intensity = cell::Intensity::Half;
  all.strikethrough = true;
  all.underline = cell::Underline::Curly;
  all.reverse = false;
  all.italic = true;
  all.blink = cell::Blink::Rapid;
  EXPECT_EQ(style_rule_heading(all),
            "When Intensity=Half Underline=Curly Italic=true Blink=Rapid Reverse=false "
            "Strikethrough=true "
            "Invisible=false:");
}

}  // namespace
}  // namespace gui::listings
