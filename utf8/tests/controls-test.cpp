/*
 * Checks how control characters, ill-formed bytes and hidden format characters are removed from
 * text or made visible in it. Most tests compare fixed inputs with their exact output bytes. One
 * instead feeds random text to `remove_controls` and to a plain reference loop built on
 * `decode_at` and `is_control`, and expects equal results.
 */
#include "utf8/controls.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "utf8/decode.h"

namespace utf8 {
namespace {

TEST(Utf8Controls, C0DelAndC1AreControls) {
  for (char32_t c : {0x00, 0x03, 0x09, 0x0A, 0x0D, 0x1B, 0x1F, 0x7F, 0x80, 0x9B, 0x9F}) {
    EXPECT_TRUE(is_control(c)) << std::hex << static_cast<std::uint32_t>(c);
  }
  // Format characters such as U+00AD and U+FEFF are not controls, and U+00A0 is the first value
  // past the C1 range.
  for (char32_t c : {0x20, 0x7E, 0xA0, 0xAD, 0x2028, 0xFEFF, 0x10FFFF}) {
    EXPECT_FALSE(is_control(c)) << std::hex << static_cast<std::uint32_t>(c);
  }
}

TEST(Utf8Controls, RemovesControlsButTheKeptOnes) {
  // Just the ESC goes: "[31m" is printable text and stays behind.
  EXPECT_EQ(remove_controls("a\x1b[31mb\x07"), "a[31mb");
  EXPECT_EQ(remove_controls("a\tb\r\nc\x03", U"\t\n\r"), "a\tb\r\nc");
  EXPECT_EQ(remove_controls("a\tb"), "ab");
  // Octal escapes end after three digits, so the "1" after \233 stays a character of its own; a
  // hex escape would swallow it. The bytes \302\233 are U+009B and go, while \302\240 is U+00A0
  // and stays.
  EXPECT_EQ(remove_controls("x\302\2331m\302\240y"), "x1m\302\240y");
  // The explicit length keeps the NUL in the string; without it the text would end at "a".
  EXPECT_EQ(remove_controls(std::string("a\0b", 3)), "ab");
  EXPECT_EQ(remove_controls("h\xc3\xa9llo \xe2\x80\xae"), "h\xc3\xa9llo \xe2\x80\xae");
}

TEST(Utf8Controls, IllFormedPartsBecomeReplacementCharacters) {
  // A lone 0x9B would be CSI to a program reading bytes.
  EXPECT_EQ(remove_controls("a\2331m"), "a\357\277\2751m");
  // Two bytes that start nothing give two replacements, whereas the cut sequence of two bytes in
  // the next case gives one.
  EXPECT_EQ(remove_controls("\xff\xfe"), "\xef\xbf\xbd\xef\xbf\xbd");
  EXPECT_EQ(remove_controls("end\xe2\x82"), "end\xef\xbf\xbd");
}

// Character by character, as the runs of plain ASCII are not taken.
std::string remove_controls_one_by_one(std::string_view text, std::u32string_view kept) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const Decoded decoded = decode_at(text, pos);
    // This test comes first because `value` is empty for an ill-formed part; `length` is still set
    // then and moves the loop on.
    if (!decoded.value) {
      out += "\xef\xbf\xbd";
    } else if (!is_control(*decoded.value) ||
               kept.find(*decoded.value) != std::u32string_view::npos) {
      // Copies the source bytes as they are, with no need to encode the value again.
      out.append(text.substr(pos, decoded.length));
    }
    pos += decoded.length;
  }
  return out;
}

TEST(Utf8Controls, RemovingControlsInRunsGivesWhatOneByOneDoes) {
  // The fixed seed makes each run build the same texts, so a failure can be repeated.
  std::mt19937 random(7);
  // Mostly plain text, with controls, C1 in both forms, other UTF-8 and
  // stray bytes.
  const std::string pieces[] = {"abc",  " ",       "~",        "\x7f", "\x1b[200~", "\t",
                                "\r\n", "\x00",    "\xc2\x9b", "\x9b", "\xc3\xa9",  "\xe2\x80\xae",
                                "\xff", "\xe2\x82"};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    // Gives 0 to 39 pieces, so empty text is covered too. Pieces are joined without separators, so
    // a cut sequence can meet any other piece.
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    for (std::u32string_view kept : {std::u32string_view{}, std::u32string_view{U"\t\n\r"}}) {
      ASSERT_EQ(remove_controls(text, kept), remove_controls_one_by_one(text, kept))
          << ::testing::PrintToString(text);
    }
  }
}

TEST(Utf8Controls, EscapesControlsButTheKeptOnes) {
  // The backslash is doubled in the expected text: the output holds the four characters \x1b, not
  // the byte.
  EXPECT_EQ(escape_controls("a\x1b]2;t\x07" "b\r", U"\t\n"), "a\\x1b]2;t\\x07b\\x0d");
  EXPECT_EQ(escape_controls("one\n\ttwo\x7f", U"\t\n"), "one\n\ttwo\\x7f");
  EXPECT_EQ(escape_controls("x\302\2331m h\xc3\xa9 \xe2\x80\xae"),
            "x\\u{9b}1m h\xc3\xa9 \xe2\x80\xae");
  EXPECT_EQ(escape_controls(std::string("a\0b", 3)), "a\\x00b");
  // A lone 0x9B would be CSI to a terminal reading bytes.
  EXPECT_EQ(escape_controls("a\2331m end\xe2\x82"), "a\\x9b1m end\\xe2\\x82");
}

TEST(Utf8Controls, ZeroWidthAndBidiFormatCharactersAreHidden) {
  for (char32_t c :
       {0x200B, 0x200C, 0x200D, 0x200E, 0x200F, 0x202A, 0x202D, 0x202E, 0x2066, 0x2069}) {
    EXPECT_TRUE(is_hidden_format(c)) << std::hex << static_cast<std::uint32_t>(c);
  }
  // Mostly the direct neighbours of the hidden ranges: U+200A and U+2010 enclose one, U+2029 and
  // U+202F the next, U+2065 and U+206A the last.
  for (char32_t c : {0x200A, 0x2010, 0x2029, 0x202F, 0x2065, 0x206A, 0x61, 0x1B}) {
    EXPECT_FALSE(is_hidden_format(c)) << std::hex << static_cast<std::uint32_t>(c);
  }
}

TEST(Utf8Controls, NamesLoseHiddenFormatCharactersAndTextsShowThem) {
  struct Case {
    std::string text;
    std::string removed;  // remove_controls_and_hidden
    std::string escaped;  // escape_hidden
  };
  // The two functions differ on controls: ESC and the newline are removed by the first and left
  // alone by the second. A cut sequence becomes one U+FFFD in the first but is escaped byte by
  // byte in the second.
  const Case cases[] = {
      {"report\xe2\x80\xae"
       "fdp.desktop",
       "reportfdp.desktop", "report\\u{202e}fdp.desktop"},
      {"a\xe2\x80\x8b"
       "b\xe2\x81\xa6"
       "c\xe2\x81\xa9",
       "abc", "a\\u{200b}b\\u{2066}c\\u{2069}"},
      {"\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa", "", "\\u{200e}\\u{200f}\\u{202a}"},
      {"caf\xc3\xa9 \xe2\x80\x90 ok", "caf\xc3\xa9 \xe2\x80\x90 ok", "caf\xc3\xa9 \xe2\x80\x90 ok"},
      {"x\x1b[1m\n", "x[1m", "x\x1b[1m\n"},
      {"end\xe2\x82", "end\xef\xbf\xbd", "end\\xe2\\x82"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(remove_controls_and_hidden(c.text), c.removed);
    EXPECT_EQ(escape_hidden(c.text), c.escaped);
  }
}

}  // namespace
}  // namespace utf8
