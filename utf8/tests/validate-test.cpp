/*
 * Runs one table of byte strings through `check`, `is_valid` and `replace_invalid`, so that the
 * three are held to the same idea of where a bad sequence starts and ends. The wording of the
 * error text is tested apart.
 */
#include "utf8/validate.h"

#include <string>

#include <gtest/gtest.h>

namespace utf8 {
namespace {

// Must stay above `kCases`, whose initialisers read it: objects of one source file are initialised
// from top to bottom.
const std::string kR = "\xEF\xBF\xBD";  // U+FFFD

struct Case {
  std::string bytes;
  std::optional<Utf8Error> error;  // what `check` finds first
  std::string lossy;               // what `replace_invalid` gives
};

// GoogleTest finds this by argument lookup and uses it to print the parameter, with unprintable
// bytes escaped.
void PrintTo(const Case& c, std::ostream* os) { *os << ::testing::PrintToString(c.bytes); }

class Utf8Validate : public ::testing::TestWithParam<Case> {};

TEST_P(Utf8Validate, FindsTheFirstBadSequenceAndReplacesEach) {
  const Case& c = GetParam();
  EXPECT_EQ(check(c.bytes), c.error);
  // Validity has no column of its own; it must follow from the absence of an error.
  EXPECT_EQ(is_valid(c.bytes), !c.error.has_value());
  EXPECT_EQ(replace_invalid(c.bytes), c.lossy);
}

// `error` describes the first bad part, `lossy` covers them all. For E2 28 A1 the lead byte alone
// is bad, so the error is {0, 1}; "(" survives, and the stray A1 gives the second U+FFFD. An input
// that ends inside a sequence has no error length but still gives one replacement.
const Case kCases[] = {
    {"", std::nullopt, ""},
    {"plain", std::nullopt, "plain"},
    {"tondrel-tty-gui", std::nullopt, "tondrel-tty-gui"},
    {"caf\xC3\xA9", std::nullopt, "caf\xC3\xA9"},
    {"\xF0\x9F\x98\x80", std::nullopt, "\xF0\x9F\x98\x80"},
    {"caf\xC3\xA9 \xF0\x9F\x98\x80", std::nullopt, "caf\xC3\xA9 \xF0\x9F\x98\x80"},
    {"\u00e9\u4e00\U0001f600", std::nullopt, "\u00e9\u4e00\U0001f600"},
    {"\xEF\xBF\xBD", std::nullopt, kR},  // a U+FFFD that was there already
    {"\xff", Utf8Error{0, 1}, kR},
    {"a\xFF"
     "b",
     Utf8Error{1, 1}, "a" + kR + "b"},
    {"ab\xff", Utf8Error{2, 1}, "ab" + kR},
    {"0123456789abcdef\xFF", Utf8Error{16, 1}, "0123456789abcdef" + kR},  // after the fast path
    {"\xC0\xAF", Utf8Error{0, 1}, kR + kR},  // overlong lead bytes never start a sequence
    {"\xc0\x80", Utf8Error{0, 1}, kR + kR},
    {"\xE0\x80\x80", Utf8Error{0, 1}, kR + kR + kR},           // overlong three-byte form
    {"\xED\xA0\x80", Utf8Error{0, 1}, kR + kR + kR},           // surrogate
    {"\xF4\x90\x80\x80", Utf8Error{0, 1}, kR + kR + kR + kR},  // above U+10FFFF
    {"\xe2\x28\xa1", Utf8Error{0, 1}, kR + "(" + kR},
    {"\xE2\x82"
     "x",
     Utf8Error{0, 2}, kR + "x"},  // cut short by a non-continuation
    {"\xE2\x82(", Utf8Error{0, 2}, kR + "("},
    {"\xf0\x9f\x98\x28", Utf8Error{0, 3}, kR + "("},
    {"\xF0\x9F\x98"
     "x",
     Utf8Error{0, 3}, kR + "x"},
    {"\xE2\x82", Utf8Error{0, std::nullopt}, kR},  // ends inside a sequence
    {"\xC3", Utf8Error{0, std::nullopt}, kR},
    {"ab\xc3", Utf8Error{2, std::nullopt}, "ab" + kR},
    {"ab\xE2\x82", Utf8Error{2, std::nullopt}, "ab" + kR},
};

INSTANTIATE_TEST_SUITE_P(Utf8Sequences, Utf8Validate, ::testing::ValuesIn(kCases));

TEST(Utf8ErrorText, SaysWhatAndWhere) {
  // The number is put in without regard to grammar, so a length of 1 also reads "bytes".
  EXPECT_EQ((Utf8Error{3, 2}).to_string(), "invalid utf-8 sequence of 2 bytes from index 3");
  EXPECT_EQ((Utf8Error{0, std::nullopt}).to_string(),
            "incomplete utf-8 byte sequence from index 0");
}

}  // namespace
}  // namespace utf8
