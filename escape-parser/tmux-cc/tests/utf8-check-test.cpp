/*
 * Runs each input through both check_utf8 and decode_utf8_lossy, so one table row fixes where the
 * first bad sequence lies and what the repaired text looks like.
 */
#include "escape-parser/tmux-cc/utf8.h"

#include <gtest/gtest.h>

#include "escape-parser/tmux-cc/tests/test-support.h"

namespace escape_parser::tmux_cc {
namespace {

// `failure` holds the offset of the first bad sequence and its length; the length is empty when
// the input ends inside a sequence.
struct Utf8Case {
  std::string input;
  std::optional<cell::Utf8Error> failure;
  std::string lossy;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << testing::name_safe(c.input); }

class Utf8Checks : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Checks, FindTheFirstBadSequenceAndReplaceEach) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(check_utf8(c.input), c.failure);
  EXPECT_EQ(decode_utf8_lossy(c.input), c.lossy);
}

const std::string kR = "\xEF\xBF\xBD";  // U+FFFD

// One replacement stands for one bad sequence, not one byte: F0 9F 98 before x gives a single
// U+FFFD, while E0 80 80 gives three, since 80 can't follow E0. The sixteen ASCII bytes before FF
// check that the skipped prefix is added back to the offset.
const Utf8Case kUtf8Cases[] = {
    {"plain", std::nullopt, "plain"},
    {"caf\xC3\xA9 \xF0\x9F\x98\x80", std::nullopt, "caf\xC3\xA9 \xF0\x9F\x98\x80"},
    {"a\xFF"
     "b",
     cell::Utf8Error{1, 1}, "a" + kR + "b"},
    {"0123456789abcdef\xFF", cell::Utf8Error{16, 1}, "0123456789abcdef" + kR},
    {"\xC0\xAF", cell::Utf8Error{0, 1}, kR + kR},  // overlong lead bytes never start a sequence
    {"\xE0\x80\x80", cell::Utf8Error{0, 1}, kR + kR + kR},           // overlong three-byte form
    {"\xED\xA0\x80", cell::Utf8Error{0, 1}, kR + kR + kR},           // surrogate
    {"\xF4\x90\x80\x80", cell::Utf8Error{0, 1}, kR + kR + kR + kR},  // above U+10FFFF
    {"\xE2\x82"
     "x",
     cell::Utf8Error{0, 2}, kR + "x"},  // cut short by a non-continuation
    {"\xF0\x9F\x98"
     "x",
     cell::Utf8Error{0, 3}, kR + "x"},
    {"ab\xE2\x82", cell::Utf8Error{2, std::nullopt}, "ab" + kR},  // ends inside a sequence
    {"\xC3", cell::Utf8Error{0, std::nullopt}, kR},
    {"\xEF\xBF\xBD", std::nullopt, kR},
};

INSTANTIATE_TEST_SUITE_P(TmuxCcSequences, Utf8Checks, ::testing::ValuesIn(kUtf8Cases));

}  // namespace
}  // namespace escape_parser::tmux_cc
