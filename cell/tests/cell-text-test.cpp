/*
 * Pins down how text is stored in a cell and what survives copying, moving and comparing. Short
 * texts sit inside the eight-byte CellText, while a long text or an unusual width puts the content
 * out of line; is_inline tells which form was chosen. The Cell tests build equal values by
 * different constructors and compare them, first by text and then with attributes.
 */
#include <gtest/gtest.h>

#include "cell/cell.h"

namespace cell {
namespace {

// Three emoji of four UTF-8 bytes and two joiners of three make 18 bytes, too long for the inline
// form, yet the text counts as one character of width 2.
const char* kFamily = "\U0001f468\u200d\U0001f469\u200d\U0001f467";

TEST(CellText, ControlsAndEmptyBecomeSpace) {
  // The zero byte is built by count, because the literal "\0" would convert to an empty string and
  // only repeat the first case.
  for (std::string text : {std::string(""), std::string("\x1b"), std::string("\x7f"),
                           std::string("\r\n"), std::string("\n"), std::string("\t"),
                           std::string(1, '\0')}) {
    CellText t(text);
    EXPECT_EQ(t.as_str(), " ") << static_cast<int>(text.empty() ? -1 : text[0]);
    EXPECT_EQ(t.width(), 1u);
    EXPECT_TRUE(t.is_inline());
  }
}

TEST(CellText, InlineAndOutOfLine) {
  CellText a("A");
  EXPECT_TRUE(a.is_inline());
  EXPECT_EQ(a.as_str(), "A");
  EXPECT_EQ(a.width(), 1u);

  CellText han("\u4e00");
  EXPECT_TRUE(han.is_inline());
  EXPECT_EQ(han.width(), 2u);

  // Width 0 cannot be recorded inline: it reads back as 1.
  CellText mark("\u0301");
  EXPECT_TRUE(mark.is_inline());
  EXPECT_EQ(mark.as_str(), "\u0301");
  EXPECT_EQ(mark.width(), 1u);

  // Seven bytes is the longest text shown to stay inline.
  CellText seven("abcdefg", 1);
  EXPECT_TRUE(seven.is_inline());
  EXPECT_EQ(seven.as_str(), "abcdefg");

  CellText family(kFamily);
  EXPECT_FALSE(family.is_inline());
  EXPECT_EQ(family.as_str(), kFamily);
  EXPECT_EQ(family.width(), 2u);

  // Two bytes would fit, but a width of 3 forces the out-of-line form, so length alone does not
  // decide.
  CellText wide_given("ab", 3);
  EXPECT_FALSE(wide_given.is_inline());
  EXPECT_EQ(wide_given.width(), 3u);

  // A zero byte inside a text must not cut it short.
  const std::string with_nul("a\0b", 3);
  // The length 3 given above keeps the zero byte; without it the source string would already end
  // after "a".
  CellText nul(with_nul, 1);
  EXPECT_EQ(nul.as_str(), with_nul);
}

TEST(CellText, CopyRecomputesOutOfLineWidth) {
  const std::string twelve = "abcdefghijkl";
  Cell cell = Cell::new_grapheme_with_width(twelve, 1, {});
  EXPECT_EQ(cell.width(), 1u);
  Cell copy = cell;
  EXPECT_EQ(copy.str(), twelve);
  EXPECT_EQ(copy.width(), 2u);  // sum of twelve narrow characters, capped

  Cell wide = Cell::new_grapheme_with_width("a", 2, {});
  Cell wide_copy = wide;
  EXPECT_EQ(wide_copy.width(), 2u);  // inline words are copied as they are

  Cell assigned;
  assigned = cell;
  EXPECT_EQ(assigned.width(), 2u);
  // Self-assignment must not release the stored text before reading it.
  assigned = assigned;
  EXPECT_EQ(assigned.str(), twelve);
}

TEST(CellText, EqualityIgnoresWidth) {
  EXPECT_EQ(CellText("ab", 1), CellText("ab", 2));
  EXPECT_EQ(Cell::new_grapheme_with_width("x", 1, {}), Cell::new_grapheme_with_width("x", 2, {}));
  EXPECT_NE(CellText("a"), CellText("b"));
}

TEST(CellText, MoveLeavesBlank) {
  CellText family(kFamily);
  CellText moved(std::move(family));
  EXPECT_EQ(moved.as_str(), kFamily);
  // A moved-from text reads as a valid blank, not as an empty string.
  EXPECT_EQ(family.as_str(), " ");  // NOLINT(bugprone-use-after-move)
  CellText target("x");
  target = std::move(moved);
  EXPECT_EQ(target.as_str(), kFamily);
}

TEST(CellValue, AsciiCellMatchesTheGeneralConstructor) {
  CellAttributes attrs;
  attrs.set_foreground(ColorAttribute::palette(3));
  // Control bytes and bytes from 0x80 up are included, since both constructors must agree on them
  // too. The counter is an int because a char could never reach 256.
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const Cell fast = Cell::new_ascii(byte, attrs);
    const Cell general = Cell::new_grapheme_with_width(std::string_view(&byte, 1), 1, attrs);
    EXPECT_EQ(fast, general) << b;
    EXPECT_EQ(fast.str(), general.str()) << b;
    EXPECT_EQ(fast.width(), general.width()) << b;
    EXPECT_EQ(fast.text().is_inline(), general.text().is_inline()) << b;
  }
}

TEST(CellValue, ConstructionAndSizes) {
  // 8 + 16 = 24, so a Cell adds no padding; a larger member stops the build here.
  static_assert(sizeof(CellText) == 8);
  static_assert(sizeof(CellAttributes) == 16);
  static_assert(sizeof(Cell) == 24);
  Cell blank;
  EXPECT_EQ(blank.str(), " ");
  EXPECT_EQ(blank.width(), 1u);
  EXPECT_EQ(blank, Cell::blank());
  EXPECT_EQ(Cell(U'\u4e00', {}).width(), 2u);
  EXPECT_EQ(Cell(U'\u4e00', {}).str(), "\u4e00");
  // U+231A became wide in Unicode 9, so version 8 measures 1 and the default measures 2.
  UnicodeVersion old{8, false, nullptr};
  EXPECT_EQ(Cell::new_grapheme("\u231a", {}, &old).width(), 1u);
  EXPECT_EQ(Cell::new_grapheme("\u231a", {}).width(), 2u);
}

TEST(CellValue, EqualityIncludesAttributes) {
  CellAttributes bold;
  bold.set_intensity(Intensity::Bold);
  EXPECT_NE(Cell(U'a', bold), Cell(U'a', {}));
  EXPECT_EQ(Cell(U'a', bold), Cell::new_grapheme("a", bold));
}

TEST(CellValue, DebugForm) {
  EXPECT_EQ(Cell(U'a', {}).debug_string(),
            "Cell { text: \"a\", width: 1, attrs: CellAttributes { attributes: 0, intensity: "
            "Normal, underline: None, blink: None, italic: false, reverse: false, strikethrough: "
            "false, invisible: false, wrapped: false, overline: false, semantic_type: Output, "
            "foreground: Default, background: Default, fat: None } }");
}

}  // namespace
}  // namespace cell
