/*
 * Feeds escaped texts to the unescaping functions and compares what comes out. The table-driven
 * test covers input that unescape_to_bytes accepts, including escapes cut off at the end of the
 * text. The plain tests pin the exact messages of refused escapes and the UTF-8 check that
 * unescape_to_string adds on top.
 */
#include "escape-parser/tmux-cc/unescape.h"

#include <gtest/gtest.h>

#include "escape-parser/tmux-cc/tests/test-support.h"

namespace escape_parser::tmux_cc {
namespace {

using testing::bytes;
using testing::kind_of;
using testing::text_of;

struct UnescapeCase {
  std::string escaped;
  Bytes expected;
};

// GoogleTest finds this by argument lookup and uses it to show the parameter of a case.
void PrintTo(const UnescapeCase& c, std::ostream* os) { *os << testing::name_safe(c.escaped); }

class UnescapeToBytes : public ::testing::TestWithParam<UnescapeCase> {};

TEST_P(UnescapeToBytes, GivesTheBytes) {
  const UnescapeCase& c = GetParam();
  auto out = unescape_to_bytes(c.escaped);
  ASSERT_TRUE(out) << c.escaped << ": " << text_of(out.error());
  EXPECT_EQ(*out, c.expected) << c.escaped;
}

// Some values worked out: \M-a is 0x61 with the high bit set, 0xE1; \^[ is 0x5B & 0x1F, 0x1B; \777
// is 511, which wraps to 0xFF. In \18 the 8 is no octal digit, so it ends the run and follows as
// text.
const UnescapeCase kUnescapeCases[] = {
    {"plain text", bytes("plain text")},
    {"", {}},
    {"\\M-a", {0xE1}},
    {"\\M^?", {0xFF}},
    {"\\M^A", {0x81}},
    {"\\^A", {0x01}},
    {"\\^?", {0x7F}},
    {"\\^[", {0x1B}},
    {"\\777", {0xFF}},
    {"\\18", {0x01, '8'}},
    {"\\0", {}},   // one octal digit at the end contributes nothing
    {"\\01", {}},  // two octal digits at the end contribute nothing
    {"\\012", {0x0A}},
    {"\\1a", {0x01, 'a'}},
    {"\\12a", {0x0A, 'a'}},
    {"\\1\\n", {0x01, 0x0A}},  // the byte after an octal run is read again
    {"\\001\\377", {0x01, 0xFF}},
    {"abc\\", bytes("abc")},
    {"abc\\M", bytes("abc")},
    {"abc\\M-", bytes("abc")},
    {"abc\\^", bytes("abc")},
    {"a\\\nb", bytes("ab")},  // escaped line feed is a line continuation
    {"a\\$b", bytes("ab")},
    {"\\E[1m", bytes("\x1b[1m")},
    {"\\\\", bytes("\\")},
    {"\\a\\b\\f\\n\\r\\s\\t\\v", {0x07, 0x08, 0x0C, 0x0A, 0x0D, 0x20, 0x09, 0x0B}},
    {"\xff raw", {0xFF, ' ', 'r', 'a', 'w'}},
};

INSTANTIATE_TEST_SUITE_P(TmuxCcEscapes, UnescapeToBytes, ::testing::ValuesIn(kUnescapeCases));

// The number in each message is the offending byte in decimal: q is 113. The digit 8 is 56 and
// fails because it can't start an octal run.
TEST(TmuxCcUnescape, UnknownEscapesNameTheByte) {
  auto q = unescape_to_bytes("a\\qb");
  ASSERT_FALSE(q);
  EXPECT_EQ(kind_of(q.error()), "StringErr");
  EXPECT_EQ(text_of(q.error()), "Invalid \\ escape: 113");
  EXPECT_EQ(text_of(unescape_to_bytes("\\x").error()), "Invalid \\ escape: 120");
  EXPECT_EQ(text_of(unescape_to_bytes("\\8").error()), "Invalid \\ escape: 56");
  EXPECT_EQ(text_of(unescape_to_bytes("\\Mx").error()), "invalid \\M escape: 120");
}

// Neither 0xC3 nor 0xA9 is UTF-8 alone, so this passes only if the check sees the joined bytes.
TEST(TmuxCcUnescape, ToStringChecksUtf8AfterUnescaping) {
  EXPECT_EQ(unescape_to_string("caf\\303\\251"), "caf\xC3\xA9");
  EXPECT_EQ(unescape_to_string("a\\040b"), "a b");

  // The index counts unescaped bytes: x is 0, the 0xFF from \377 is 1.
  auto bad = unescape_to_string("x\\377y");
  ASSERT_FALSE(bad);
  EXPECT_EQ(kind_of(bad.error()), "StringErr");
  EXPECT_EQ(text_of(bad.error()),
            "Unescaped string is not valid UTF8: invalid utf-8 sequence of 1 bytes from index 1");

  // E2 82 begins a three-byte sequence, so running out of text is reported as incomplete, not
  // invalid.
  auto cut = unescape_to_string("ab\\342\\202");
  ASSERT_FALSE(cut);
  EXPECT_EQ(text_of(cut.error()),
            "Unescaped string is not valid UTF8: incomplete utf-8 byte sequence from index 2");

  EXPECT_EQ(text_of(unescape_to_string("\\q").error()), "Invalid \\ escape: 113");
}

}  // namespace
}  // namespace escape_parser::tmux_cc
