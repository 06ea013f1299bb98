// Shell quoting checked against real shells, UTF-16 against iconv, and the
// splitting rules.

#include "lua-api/corvane/text-functions.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test-support/command-output.h"
#include "test-support/temp-dir.h"

namespace lua_api {
namespace {

// Checks quoting, splitting and UTF-16 decoding, partly against fixed answers and partly against
// outside programs. These strings are quoted and then read back twice, once by real shells and
// once by shell_split, and have to return unchanged both ways. The machine therefore needs
// /bin/sh, /usr/bin/dash and iconv.
const std::vector<std::string> kHardStrings = {
    "plain",      "with space",  "it's",      "say \"hi\"",  "^caret",     "a^b",
    "$HOME",      "$(echo no)",  "`echo no`", "back\\slash", "two\nlines", "",
    "-n",         "--flag=x",    "'",         "''''",        "\"",         "tab\there",
    "!bang",      "semi;colon",  "a*b?[c]",   "~user",       "{a,b}",      "x|y&z",
    "trailing\\", "\\'mixed\"'", "ünïcødé 🎉", "#comment",    "a=b c",      "100%",
};

// What `shell` makes of the word `quoted` as the first argument of
// `sh -c 'printf %s "$1"' _`.
std::optional<std::string> through_shell(const std::string& shell, const std::string& quoted) {
  // The word goes in unprotected, so the shell under test has to parse it. The _ fills $0 and
  // makes the word $1, and printf %s prints it without adding a newline or expanding backslashes.
  const std::string inner = shell + " -c 'printf %s \"$1\"' _ " + quoted;
  // The outer quoting uses the test helper and not shell_quote_arg, so the function under test is
  // not also used to carry its own result.
  return test_support::command_output(shell + " -c " + test_support::shell_quote(inner));
}

TEST(ShellQuoteTest, RoundTripsThroughRealShells) {
  for (const std::string shell : {"/bin/sh", "/usr/bin/dash"}) {
    for (const std::string& text : kHardStrings) {
      auto quoted = shell_quote_arg(text);
      ASSERT_TRUE(quoted) << text;
      auto printed = through_shell(shell, *quoted);
      ASSERT_TRUE(printed) << shell << " refused " << *quoted;
      EXPECT_EQ(*printed, text) << shell << " read " << *quoted;
    }
  }
}

TEST(ShellQuoteTest, PlainTextsStayAsTheyAre) {
  // An empty text has to become '' or the word would vanish from the command line. A leading dash
  // means nothing to the shell, so -n stays bare.
  const std::pair<std::string, std::string> cases[] = {
      {"abc/def-1.2", "abc/def-1.2"},
      {"user@host:/p_a+t]h", "user@host:/p_a+t]h"},
      {"", "''"},
      {"-n", "-n"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(shell_quote_arg(text), expected);
  // Only the fact that these change is checked; whether the quoted form means the same is left to
  // the round trips.
  for (const std::string text : {"^x", "a b", "x'y", "ü"}) {
    auto quoted = shell_quote_arg(text);
    ASSERT_TRUE(quoted);
    EXPECT_NE(*quoted, text);
  }
}

TEST(ShellQuoteTest, NulBytesAreRefused) {
  // The length is given because a constructor taking just the literal would stop at the NUL.
  const std::string with_nul("a\0b", 3);
  EXPECT_EQ(shell_quote_arg(with_nul).error().to_string(),
            "cannot shell-quote string containing nul byte");
  EXPECT_EQ(shell_join_args({"ok", with_nul}).error().to_string(),
            "cannot shell-quote string containing nul byte");
  EXPECT_EQ(shell_join_args({"ls", "-l", "my file"}), "ls -l 'my file'");
  // No arguments give an empty text, unlike one empty argument, which has to be quoted.
  EXPECT_EQ(shell_join_args({}), "");
}

TEST(ShellSplitTest, SplitsByShellRules) {
  // An empty text has no words, but '' is one empty word. Inside double quotes a backslash escapes
  // only a few characters, so \$ loses it and \a keeps it. A # starts a comment only at the start
  // of a word, and a backslash before a newline removes both.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {"  a  b\tc\n", {"a", "b", "c"}},
      {"'a b' \"c d\" e\\ f", {"a b", "c d", "e f"}},
      {"\"q\\\"uote \\$x \\a\"", {"q\"uote $x \\a"}},
      {"a#b # comment\nc", {"a#b", "c"}},
      {"''", {""}},
      {"x'y'\"z\"", {"xyz"}},
      {"line\\\ncontinued", {"linecontinued"}},
  };
  for (const auto& [text, words] : cases) {
    auto split = shell_split(text);
    ASSERT_TRUE(split) << text;
    EXPECT_EQ(*split, words) << text;
  }
  // Three ways to end too early: an open single quote, an open double quote and a backslash with
  // nothing after it.
  for (const std::string text : {"a 'b c", "a \"b", "trailing\\"}) {
    auto split = shell_split(text);
    ASSERT_FALSE(split) << text;
    EXPECT_EQ(split.error().to_string(), "cannot tokenize `" + text + "` using posix shell rules");
  }
}

TEST(ShellSplitTest, QuotedFormsSplitBackToTheSameWord) {
  for (const std::string& text : kHardStrings) {
    auto quoted = shell_quote_arg(text);
    ASSERT_TRUE(quoted);
    auto split = shell_split(*quoted);
    ASSERT_TRUE(split) << *quoted;
    // Comparing with a list of one also catches a text that falls apart into several words.
    EXPECT_EQ(*split, std::vector<std::string>{text}) << *quoted;
  }
}

// Writes each unit low byte first and adds no byte order mark: 'A' is 0x0041 and becomes 41 00.
std::string utf16le(std::u16string_view units) {
  std::string bytes;
  for (char16_t u : units) {
    bytes += static_cast<char>(u & 0xff);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

TEST(Utf16Test, AgreesWithIconv) {
  test_support::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  // U+1F389 lies beyond 16 bits and is stored as the pair D83C DF89, which must decode to one
  // character. A leading U+FEFF is kept as text, because naming UTF-16LE outright makes iconv
  // treat it as an ordinary character.
  const std::string inputs[] = {
      "",
      utf16le(u"A"),
      utf16le(u"h\u00e9llo w\u00f6rld \u4e2d\u6587"),
      utf16le(u"\U0001F389 party \U00010348"),
      utf16le(u"\uFEFFbom stays"),
      utf16le(u"\u0000nul"),
  };
  for (const std::string& bytes : inputs) {
    const auto file = dir.path() / "in.bin";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // iconv opens the file.
    std::ofstream(file, std::ios::binary) << bytes;
    auto peer = test_support::command_output("iconv -f UTF-16LE -t UTF-8 " +
                                             test_support::shell_quote(file.string()));
    ASSERT_TRUE(peer);
    EXPECT_EQ(utf16_to_utf8(bytes), *peer);
  }
}

TEST(Utf16Test, RefusesWhatIsNotUtf16) {
  // Bytes 00 D8 are the unit 0xD800, a high surrogate, here once at the end of input and once
  // before an 'A'; 0xDC00 is a low one with nothing before it. The literals are split because a
  // hex escape would otherwise take in the following A. Lengths are explicit because of the NUL
  // bytes.
  const std::pair<std::string, std::string> cases[] = {
      {std::string("A"), "input data has odd length, cannot be utf16"},
      {std::string("\x00\xD8", 2), "invalid utf-16: lone surrogate found"},
      {std::string("\x00\xDC"
                   "A\x00",
                   4),
       "invalid utf-16: lone surrogate found"},
      {std::string("\x00\xD8"
                   "A\x00",
                   4),
       "invalid utf-16: lone surrogate found"},
  };
  for (const auto& [bytes, text] : cases) {
    auto decoded = utf16_to_utf8(bytes);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().to_string(), text);
  }
}

TEST(SplitByNewlinesTest, SplitsLines) {
  // A newline ends a line and does not open another, so "x\n" is one line and "x\n\n" adds one
  // empty line. Carriage returns at the end of a line are all dropped: "b\r\r\n" gives "b", and so
  // does a last line with no newline, as in "end\r".
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {"x", {"x"}},
      {"x\n", {"x"}},
      {"x\n\n", {"x", ""}},
      {"a\r\nb\r\r\n\nc\n", {"a", "b", "", "c"}},
      {"end\r", {"end"}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(split_by_newlines(text), lines) << text;
}

}  // namespace
}  // namespace lua_api
