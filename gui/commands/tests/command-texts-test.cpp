// Ordinals and numbers in command titles, and the shifted key names.

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "gui/commands/command-texts.h"
#include "gui/commands/key-expansion.h"

namespace gui::commands {
namespace {

// Compares the text helpers behind command titles with literal strings: ordinals and decimals with
// their optional addend, floating-point text, and the names of shifted keys. The table loops
// stream the input into the failure message so that a mismatch names its row, while the ends of
// the integer ranges stand as single expectations.
TEST(CommandTexts, Ordinals) {
  struct Case {
    std::int64_t n;
    const char* text;
  };
  // The last two digits decide before the last one: 11, 12, 13, 111 and 112 take "th", while 21
  // and 101 go back to "st". A negative number keeps its sign and takes the suffix of its
  // magnitude, so -12 gives "-12th".
  const Case cases[] = {{1, "1st"},     {2, "2nd"},     {3, "3rd"},   {4, "4th"},   {11, "11th"},
                        {12, "12th"},   {13, "13th"},   {21, "21st"}, {22, "22nd"}, {23, "23rd"},
                        {111, "111th"}, {112, "112th"}, {0, "0th"},   {-1, "-1st"}, {-12, "-12th"},
                        {101, "101st"}};
  for (const Case& c : cases) EXPECT_EQ(signed_ordinal(c.n), c.text) << c.n;
  // n + 1 and |n| + 1 at the ends of the range do not overflow.
  EXPECT_EQ(signed_ordinal(std::numeric_limits<std::int64_t>::max(), 1), "9223372036854775808th");
  // The sum, 18446744073709551616, needs 65 bits, so the addend has to be carried into the text;
  // adding it to the number first would wrap to 0.
  EXPECT_EQ(unsigned_ordinal(std::numeric_limits<std::uint64_t>::max(), 1),
            "18446744073709551616th");
  EXPECT_EQ(unsigned_ordinal(magnitude(std::numeric_limits<std::int64_t>::min()), 1),
            "9223372036854775809th");
  EXPECT_EQ(unsigned_decimal(std::numeric_limits<std::uint64_t>::max(), 1), "18446744073709551616");
  EXPECT_EQ(signed_ordinal(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808th");
}

TEST(CommandTexts, ShortestNumbers) {
  EXPECT_EQ(shortest_number_text(2.0), "2");
  EXPECT_EQ(shortest_number_text(0.5), "0.5");
  EXPECT_EQ(shortest_number_text(0.1), "0.1");
  EXPECT_EQ(shortest_number_text(1e300), "1e+300");
}

TEST(CommandTexts, ShiftedKeyNames) {
  struct Case {
    const char* name;
    const char* shifted;
  };
  // A capital, a non-ASCII letter, the empty name and names such as "Tab" must come back
  // unchanged.
  const Case cases[] = {{"'", "\""}, {"-", "_"}, {"0", ")"},    {"1", "!"},        {"2", "@"},
                        {"3", "#"},  {"4", "$"}, {"5", "%"},    {"6", "^"},        {"7", "&"},
                        {"8", "*"},  {"9", "("}, {"=", "+"},    {"[", "{"},        {"]", "}"},
                        {"a", "A"},  {"z", "Z"}, {"A", "A"},    {";", ";"},        {"/", "/"},
                        {"é", "é"},  {"", ""},   {"Tab", "Tab"}, {"PageUp", "PageUp"}};
  for (const Case& c : cases) EXPECT_EQ(shifted_key_name(c.name), c.shifted) << c.name;
}

}  // namespace
}  // namespace gui::commands
