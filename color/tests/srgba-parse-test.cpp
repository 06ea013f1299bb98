#include <gtest/gtest.h>

#include <string>

#include "color/srgba.h"

namespace color {
namespace {

struct ParseCase {
  std::string text;
  SrgbaTuple expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ColorParseOk : public testing::TestWithParam<ParseCase> {};

TEST_P(ColorParseOk, GivesComponents) {
  const ParseCase& c = GetParam();
  auto parsed = SrgbaTuple::from_str(c.text);
  ASSERT_TRUE(parsed.has_value()) << c.text;
  EXPECT_FLOAT_EQ(parsed->r, c.expected.r) << c.text;
  EXPECT_FLOAT_EQ(parsed->g, c.expected.g) << c.text;
  EXPECT_FLOAT_EQ(parsed->b, c.expected.b) << c.text;
  EXPECT_FLOAT_EQ(parsed->a, c.expected.a) << c.text;
}

constexpr float k(float byte) { return byte / 255.0f; }

INSTANTIATE_TEST_SUITE_P(
    ColorForms, ColorParseOk,
    testing::Values(
        // X11 hash forms: the digits are the most significant bits.
        ParseCase{"#fff", {k(240), k(240), k(240), 1}},
        ParseCase{"#ffffff", {1, 1, 1, 1}},
        ParseCase{"#FFFFFF", {1, 1, 1, 1}},
        ParseCase{"#fffffffff", {1, 1, 1, 1}},
        ParseCase{"#ffffffffffff", {1, 1, 1, 1}},
        ParseCase{"#123456789abc", {k(0x12), k(0x56), k(0x9a), 1}},
        // rgb: one digit is scaled by 17.
        ParseCase{"rgb:f/f/f", {1, 1, 1, 1}},
        ParseCase{"rgb:ffff/8000/0", {1, k(128), 0, 1}},
        ParseCase{"rgb:80/123/4567", {k(0x80), k(0x12), k(0x45), 1}},
        ParseCase{"rgba:ff/00/00/80", {1, 0, 0, k(128)}},
        ParseCase{"rgba:255 0 0 50%", {1, 0, 0, 0.5f}},
        ParseCase{"rgba:100% 0 0 200%", {1, 0, 0, 2.0f}},
        ParseCase{"rgba:\t127.5  0 0 1 ", {0.5f, 0, 0, k(1)}},
        ParseCase{"hsl:120 100 50", {0, 1, 0, 1}},
        ParseCase{"hsl:0 100 50", {1, 0, 0, 1}},
        ParseCase{"hsl:+240 100 25", {0, 0, 0.5f, 1}},
        ParseCase{"hsl:-120 100 50", {0, 0, 1, 1}},
        // Names: fixed entries, CSS names win over X11 ones, X11-only names.
        ParseCase{"transparent", {0, 0, 0, 0}},
        ParseCase{"none", {0, 0, 0, 0}},
        ParseCase{"clear", {0, 0, 0, 0}},
        ParseCase{"Dark Slate Gray", {k(47), k(79), k(79), 1}},
        ParseCase{"dark slate gray", {k(47), k(79), k(79), 1}},
        ParseCase{"navajo white", {k(255), k(222), k(173), 1}},
        ParseCase{"gray50", {k(127), k(127), k(127), 1}},
        ParseCase{"green", {0, k(128), 0, 1}},
        ParseCase{"gray", {k(128), k(128), k(128), 1}},
        ParseCase{"maroon", {k(128), 0, 0, 1}},
        ParseCase{"purple", {k(128), 0, k(128), 1}},
        ParseCase{"RebeccaPurple", {k(102), k(51), k(153), 1}},
        // CSS syntax.
        ParseCase{"ff0000", {1, 0, 0, 1}},
        ParseCase{" #fff", {1, 1, 1, 1}},
        ParseCase{"ff000080", {1, 0, 0, k(128)}},
        ParseCase{" #f008", {1, 0, 0, k(0x88)}},
        ParseCase{"rgb(255, 0, 0)", {1, 0, 0, 1}},
        ParseCase{"RGBA(255 128 0 / 50%)", {1, k(128), 0, 0.5f}},
        ParseCase{"rgb(100%, 50%, 0%, 0.25)", {1, 0.5f, 0, 0.25f}},
        ParseCase{"rgba(100% 50% 0% 50%)", {1, 0.5f, 0, 0.5f}},
        ParseCase{"hsl(120deg, 100%, 50%)", {0, 1, 0, 1}},
        ParseCase{"hsla(0.5turn 100% 50% / 1)", {0, 1, 1, 1}},
        ParseCase{"hwb(0 0% 0%)", {1, 0, 0, 1}},
        ParseCase{"hwb(0 60% 60%)", {0.5f, 0.5f, 0.5f, 1}},
        ParseCase{"hsv(240, 100%, 100%)", {0, 0, 1, 1}},
        ParseCase{"hsva(0 0% 100% 0)", {1, 1, 1, 0}}));

struct ApproxCase {
  std::string text;
  SrgbaTuple expected;
};

void PrintTo(const ApproxCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ColorParseApprox : public testing::TestWithParam<ApproxCase> {};

// CIELAB and LCH values of well-known colours (D50 white).
TEST_P(ColorParseApprox, NearColour) {
  const ApproxCase& c = GetParam();
  auto parsed = SrgbaTuple::from_str(c.text);
  ASSERT_TRUE(parsed.has_value()) << c.text;
  EXPECT_NEAR(parsed->r, c.expected.r, 0.005) << c.text;
  EXPECT_NEAR(parsed->g, c.expected.g, 0.005) << c.text;
  EXPECT_NEAR(parsed->b, c.expected.b, 0.005) << c.text;
  EXPECT_NEAR(parsed->a, c.expected.a, 0.005) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    ColorLabForms, ColorParseApprox,
    testing::Values(ApproxCase{"lab(54.29 80.8 69.89)", {1, 0, 0, 1}},
                    ApproxCase{"lab(100% 0 0)", {1, 1, 1, 1}},
                    ApproxCase{"lab(0 0 0 / 0.5)", {0, 0, 0, 0.5f}},
                    ApproxCase{"lch(54.29 106.84 40.85)", {1, 0, 0, 1}},
                    ApproxCase{"lch(29.57 131.2 301.36deg)", {0, 0, 1, 1}}));

class ColorParseFails : public testing::TestWithParam<std::string> {};

TEST_P(ColorParseFails, IsError) { EXPECT_FALSE(SrgbaTuple::from_str(GetParam()).has_value()); }

INSTANTIATE_TEST_SUITE_P(
    ColorErrors, ColorParseFails,
    testing::Values("#ff000080", "#", "#ggg", "#12345", "rgb:ff//00", "rgb:12345/0/0", "rgb:",
                    "rgb:1/2", "rgb:1/2/3/4", "rgba:256 0 0 1", "rgba:1 2 3", "rgba:1/2/3/4/5",
                    "rgba:x 0 0 1", "hsl:120 100", "hsl:1.5 100 50", "hsl:a b c", "#f008",
                    "dark  slate gray", "RGB:ff/00/00", "r\xc3\xb6t", "gr\xc3\xa9y", "",
                    "rgb(1, 2)", "rgb(1 2 3 4 5)", "lab(1deg 0 0)", "nosuchcolour",
                    "rgb(1px 2 3)"));

TEST(ColorParseNamed, LookupIsCaseInsensitiveAndExact) {
  EXPECT_EQ(SrgbaTuple::from_named("GhostWhite"), SrgbaTuple::from_named("ghostwhite"));
  EXPECT_EQ(SrgbaTuple::from_named("ghost white"), SrgbaTuple::from_named("GHOST WHITE"));
  EXPECT_FALSE(SrgbaTuple::from_named("ghost  white").has_value());
  EXPECT_FALSE(SrgbaTuple::from_named(" ghost white").has_value());
  // The X11 list's own green, not the CSS one.
  EXPECT_EQ(SrgbaTuple::from_named("green"), (SrgbaTuple{0, 1, 0, 1}));
  EXPECT_EQ(SrgbaTuple::from_named("gray100"), (SrgbaTuple{1, 1, 1, 1}));
}

}  // namespace
}  // namespace color
