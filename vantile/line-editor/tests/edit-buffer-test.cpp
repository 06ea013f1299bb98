#include "vantile/line-editor/edit-buffer.h"

#include <string>

#include <gtest/gtest.h>

namespace vantile {
namespace {

// "e" with a combining acute accent, a flag (two regional indicators), a
// family emoji joined by zero-width joiners, and a CJK ideograph.
const std::string kAccent = "e\xCC\x81";
const std::string kFlag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
const std::string kFamily =
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
const std::string kIdeograph = "\xE4\xB8\xAD";

EditBuffer buffer(const std::string& line, std::size_t cursor) {
  auto made = EditBuffer::create(line, cursor);
  EXPECT_TRUE(made) << made.error().display();
  return made.value_or(EditBuffer());
}

TEST(EditBuffer, CharMotionsStepOverWholeClusters) {
  struct Case {
    std::string line;
    std::size_t cursor;
    CursorMove move;
    std::size_t expected;
  };
  const std::string mixed = "a" + kAccent + kFlag + kFamily + "b";
  const std::size_t after_accent = 1 + kAccent.size();
  const std::size_t after_flag = after_accent + kFlag.size();
  const std::size_t after_family = after_flag + kFamily.size();
  const Case cases[] = {
      {mixed, 1, CursorMove::char_right(), after_accent},
      {mixed, after_accent, CursorMove::char_right(), after_flag},
      {mixed, after_flag, CursorMove::char_right(), after_family},
      {mixed, after_family, CursorMove::char_left(), after_flag},
      {mixed, after_flag, CursorMove::char_left(), after_accent},
      {mixed, after_accent, CursorMove::char_left(), 1},
      {mixed, mixed.size(), CursorMove::char_left(3), after_accent},
      {mixed, 0, CursorMove::char_right(99), mixed.size()},
      {mixed, 2, CursorMove::char_left(99), 0},
      {kIdeograph + kIdeograph, 3, CursorMove::char_right(), 6},
      {"", 0, CursorMove::char_left(), 0},
      {"", 0, CursorMove::char_right(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(buffer(c.line, c.cursor).eval_movement(c.move), c.expected) << c.line << " @" << c.cursor;
  }
}

TEST(EditBuffer, WordMotions) {
  struct Case {
    std::string line;
    std::size_t cursor;
    CursorMove move;
    std::size_t expected;
  };
  const Case cases[] = {
      {"hello world", 11, CursorMove::word_left(), 6},
      {"hello world", 6, CursorMove::word_left(), 0},
      {"hello world", 11, CursorMove::word_left(2), 0},
      {"a   b", 4, CursorMove::word_left(), 3},  // one space at a time before a word
      {"hello world", 2, CursorMove::word_right(), 6},
      {"hello world", 6, CursorMove::word_right(), 11},
      {"one two three", 0, CursorMove::word_right(2), 8},
      {"", 0, CursorMove::word_left(), 0},
      {"", 0, CursorMove::word_right(), 0},
      // Unicode white space separates words: no-break space and ideographic space.
      {"ab\xC2\xA0" "cd", 5, CursorMove::word_left(), 4},
      {"ab\xE3\x80\x80" "cd", 0, CursorMove::word_right(), 5},
      {"x " + kAccent + "y", 6, CursorMove::word_left(), 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(buffer(c.line, c.cursor).eval_movement(c.move), c.expected) << c.line << " @" << c.cursor;
  }
}

TEST(EditBuffer, LineMotionsAndExec) {
  EditBuffer b = buffer("hello", 2);
  EXPECT_EQ(b.eval_movement(CursorMove::line_start()), 0u);
  EXPECT_EQ(b.eval_movement(CursorMove::line_end()), 5u);
  EXPECT_EQ(b.eval_movement(CursorMove::stay()), 2u);
  EXPECT_EQ(b.get_cursor(), 2u);
  EXPECT_EQ(b.exec_movement(CursorMove::line_end()), 5u);
  EXPECT_EQ(b.get_cursor(), 5u);
}

TEST(EditBuffer, KillText) {
  struct Case {
    std::string line;
    std::size_t cursor;
    CursorMove kill;
    CursorMove move;
    std::string line_after;
    std::size_t cursor_after;
  };
  const Case cases[] = {
      // Backspace over a cluster.
      {"x" + kAccent, 1 + kAccent.size(), CursorMove::char_left(), CursorMove::char_left(), "x", 1},
      {"x" + kFlag + "y", 1 + kFlag.size(), CursorMove::char_left(), CursorMove::char_left(), "xy", 1},
      // Delete under the cursor.
      {"a" + kFamily + "b", 1, CursorMove::char_right(), CursorMove::stay(), "ab", 1},
      // Kill to the end of the line.
      {"hello world", 5, CursorMove::line_end(), CursorMove::line_end(), "hello", 5},
      {"hello world", 11, CursorMove::word_left(), CursorMove::word_left(), "hello ", 6},
      {"hello world", 0, CursorMove::word_right(), CursorMove::stay(), "world", 0},
      {"hello", 3, CursorMove::line_start(), CursorMove::line_start(), "lo", 0},
      // An offset taken before the deletion that lands inside a character after it.
      {"ab" + kIdeograph, 1, CursorMove::char_right(), CursorMove::line_end(), "a" + kIdeograph, 4},
      {"a" + kIdeograph + "b" + kIdeograph, 1, CursorMove::char_right(), CursorMove::char_right(),
       "ab" + kIdeograph, 2},
  };
  for (const Case& c : cases) {
    EditBuffer b = buffer(c.line, c.cursor);
    EXPECT_EQ(b.kill_text(c.kill, c.move), c.cursor_after) << c.line;
    EXPECT_EQ(b.get_line(), c.line_after);
    EXPECT_EQ(b.get_cursor(), c.cursor_after);
  }
}

TEST(EditBuffer, InsertCharMovesPastTheCluster) {
  EditBuffer b = buffer("ac", 1);
  b.insert_char(U'\u00E9');
  EXPECT_EQ(b.get_line(), "a\xC3\xA9" "c");
  EXPECT_EQ(b.get_cursor(), 3u);

  // A combining mark typed after a letter joins it; the cursor ends after the cluster.
  EditBuffer accent = buffer("eX", 1);
  accent.insert_char(U'\u0301');
  EXPECT_EQ(accent.get_line(), kAccent + "X");
  EXPECT_EQ(accent.get_cursor(), kAccent.size());

  // The second regional indicator completes a flag.
  EditBuffer flag = buffer("", 0);
  flag.insert_char(U'\U0001F1EB');
  flag.insert_char(U'\U0001F1F7');
  EXPECT_EQ(flag.get_line(), kFlag);
  EXPECT_EQ(flag.get_cursor(), kFlag.size());

  EditBuffer invalid = buffer("", 0);
  invalid.insert_char(static_cast<char32_t>(0xD800));
  EXPECT_EQ(invalid.get_line(), "\xEF\xBF\xBD");
}

TEST(EditBuffer, InsertTextAdvancesByItsBytes) {
  EditBuffer b = buffer("ad", 1);
  b.insert_text("bc" + kIdeograph);
  EXPECT_EQ(b.get_line(), "abc" + kIdeograph + "d");
  EXPECT_EQ(b.get_cursor(), 6u);
  b.insert_text("\xff");  // not UTF-8: kept as a replacement character
  EXPECT_EQ(b.get_line(), "abc" + kIdeograph + "\xEF\xBF\xBD" "d");
  EXPECT_EQ(b.get_cursor(), 9u);
}

TEST(EditBuffer, SetLineAndCursorChecksTheCursor) {
  EditBuffer b = buffer("keep", 2);
  auto bad = b.set_line_and_cursor(kIdeograph, 1);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().display(), "cursor 1 is not a char boundary of the new line " + kIdeograph);
  EXPECT_EQ(b.get_line(), "keep");  // unchanged
  EXPECT_EQ(b.get_cursor(), 2u);

  EXPECT_FALSE(b.set_line_and_cursor("abc", 4));
  auto not_utf8 = b.set_line_and_cursor("\xC3", 0);
  ASSERT_FALSE(not_utf8);
  EXPECT_EQ(not_utf8.error().kind(), ToolkitErrorKind::Utf8);

  ASSERT_TRUE(b.set_line_and_cursor(kIdeograph, 3));
  EXPECT_EQ(b.get_cursor(), 3u);
  b.clear();
  EXPECT_EQ(b.get_line(), "");
  EXPECT_EQ(b.get_cursor(), 0u);
  EXPECT_FALSE(EditBuffer::create("ab", 3));
}

}  // namespace
}  // namespace vantile
