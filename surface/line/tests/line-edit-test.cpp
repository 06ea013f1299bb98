/*
 * Pins down what each line edit does to cells, length, seqno, flags and storage form, mostly on
 * short lines whose result can be written out in full. Lines start either plain, with one stored
 * cell per column, or clustered, the compressed form, and many cases check which form is left.
 * Expected cells are compared in two ways: raw_texts lists every stored cell, including the blank
 * continuation after a wide one, while seen lists visible cells as column, text and width. Since
 * cells_mut expands a clustered line, checks on the form have to come before it.
 */
#include <gtest/gtest.h>

#include "surface/line/line.h"
#include "surface/line/tests/line-test-support.h"

namespace surface {
namespace {

using testing::raw_texts;
using testing::Seen;
using testing::seen;
using Texts = std::vector<std::string>;

cell::Cell wide_cell(const cell::CellAttributes& attrs = testing::fg(3)) {
  return cell::Cell::new_grapheme("中", attrs);
}

// Columns 0 to 2 are padded with default blanks, the wide cell lands at 3 and its continuation at
// 4, giving length 5. The continuation takes the wide cell's attributes, the padding does not.
TEST(LineWriteTest, WideCellOnEmptyPlainLinePadsAndAddsContinuation) {
  Line line = Line::with_width(0, 1);
  line.set_cell(3, wide_cell(), 2);
  ASSERT_EQ(line.len(), 5u);
  Texts texts = raw_texts(line);
  EXPECT_EQ(texts, (Texts{" ", " ", " ", "中", " "}));
  auto cells = line.cells_mut();
  EXPECT_EQ(cells[0], cell::Cell::blank());
  EXPECT_EQ(cells[4].attrs(), testing::fg(3));
}

// Column 4 is the second half of the wide cell at 3. Overwriting it would leave half a character,
// so the lead turns into a one-column space that keeps its old attributes.
TEST(LineWriteTest, NarrowCellOverContinuationBlanksTheWideCell) {
  Line line = Line::with_width(0, 1);
  line.set_cell(3, wide_cell(), 2);
  line.set_cell(4, testing::cell_of("x"), 3);
  EXPECT_EQ(raw_texts(line), (Texts{" ", " ", " ", " ", "x"}));
  EXPECT_EQ(line.cells_mut()[3].attrs(), testing::fg(3));
  EXPECT_EQ(seen(line)[3], (Seen{3, " ", 1}));
}

// Zones are computed first so that finding them empty afterwards proves the write dropped them.
// The blank is not stored and the length stays 3, yet the seqno still rises to 7.
TEST(LineWriteTest, BlankPastTheEndOfClusteredLineOnlyTouchesBookkeeping) {
  Line line = testing::clustered_line("abc", 1);
  (void)line.semantic_zones();
  line.set_cell(10, cell::Cell::blank(), 7);
  EXPECT_TRUE(line.is_compressed());
  EXPECT_EQ(line.len(), 3u);
  EXPECT_EQ(line.seqno(), 7u);
  EXPECT_TRUE(line.zones().empty());
}

// Unlike set_cell with a blank, writing a space grapheme past the end leaves the seqno and the
// computed zones as they were.
TEST(LineWriteTest, GraphemeSpacePastTheEndChangesNothing) {
  Line line = testing::clustered_line("abc", 1);
  (void)line.semantic_zones();
  line.write_grapheme(10, " ", 1, {}, 7);
  EXPECT_EQ(line.len(), 3u);
  EXPECT_EQ(line.seqno(), 1u);
  EXPECT_FALSE(line.zones().empty());
}

// Padding fills columns 3 and 4 before the letter lands at 5. Writing at or past the end needs no
// expansion, so the clustered form is kept.
TEST(LineWriteTest, LetterPastTheEndPadsAndStaysClustered) {
  Line line = testing::clustered_line("abc", 1);
  line.write_grapheme(5, "x", 1, {}, 2);
  EXPECT_TRUE(line.is_compressed());
  EXPECT_EQ(line.len(), 6u);
  EXPECT_EQ(line.as_str(), "abc  x");
  EXPECT_EQ(line.seqno(), 2u);
}

// The wide character replaces both b and c, so the line stays 3 columns long with two visible
// cells. Changing existing columns is what forces the expansion.
TEST(LineWriteTest, WriteBelowTheEndExpandsClusteredLine) {
  Line line = testing::clustered_line("abc", 1);
  line.write_grapheme(1, "中", 2, {}, 2);
  EXPECT_FALSE(line.is_compressed());
  EXPECT_EQ(seen(line), (std::vector<Seen>{{0, "a", 1}, {1, "中", 2}}));
}

// A width of 0 is stored as one column; otherwise the letter written at column 1 would not follow
// directly and the two forms would disagree on the length.
TEST(LineWriteTest, ZeroWidthGraphemeStillTakesItsColumnInBothForms) {
  for (bool compressed : {true, false}) {
    Line line = compressed ? Line(1) : Line::with_width(0, 1);
    line.write_grapheme(0, "\u200B", 0, {}, 1);
    line.write_grapheme(1, "b", 1, {}, 1);
    EXPECT_EQ(line.len(), 2u) << compressed;
    EXPECT_EQ(seen(line), (std::vector<Seen>{{0, "\u200B", 1}, {1, "b", 1}})) << compressed;
    line.compress_for_scrollback();
    EXPECT_EQ(seen(line), (std::vector<Seen>{{0, "\u200B", 1}, {1, "b", 1}})) << compressed;
  }
}

TEST(LineWriteTest, WrittenLinkSetsTheFlag) {
  Line line(1);
  cell::CellAttributes linked;
  linked.set_hyperlink(std::make_shared<const cell::Hyperlink>(cell::Hyperlink{{}, "u", false}));
  line.write_grapheme(0, "a", 1, linked, 2);
  EXPECT_TRUE(line.bits().contains(LineBits::HAS_HYPERLINK));
}

// An image placement that has an id outlives a text write to its cell, while one without an id
// goes with the old contents. A fill is stronger and removes both kinds.
TEST(LineWriteTest, PlacementsWithIdSurviveAnOverwrite) {
  auto data = std::make_shared<cell::ImageData>(cell::ImageDataType::placeholder());
  auto placement = [&](std::optional<std::uint32_t> id) {
    auto image = std::make_unique<cell::ImageCell>(cell::ImageCell{
        cell::TextureCoordinate(0, 0), cell::TextureCoordinate(1, 1), data, 0, 0, 0, 0, 0, 1, id});
    return image;
  };
  Line line = Line::with_width(2, 1);
  cell::CellAttributes attrs;
  attrs.attach_image(placement(5));
  attrs.attach_image(placement(std::nullopt));
  line.set_cell(0, testing::cell_of("i", attrs), 1);

  // The new cell carries no images, so whatever is found afterwards was carried over from the cell
  // it replaced.
  line.set_cell(0, testing::cell_of("t"), 2);
  auto kept = line.cells_mut()[0].attrs().images();
  ASSERT_TRUE(kept.has_value());
  ASSERT_EQ(kept->size(), 1u);
  EXPECT_EQ((*kept)[0].placement_id, 5u);

  line.fill_range(0, 1, testing::cell_of("f"), 3);
  EXPECT_FALSE(line.cells_mut()[0].attrs().images().has_value());
}

// The wide character at column 2 also occupies 3, so the b after it must land at 4. Columns
// outside the text keep their blanks.
TEST(LineOverlayTest, WideGraphemeKeepsItsContinuationColumn) {
  Line line = Line::with_width(6, 1);
  line.overlay_text_with_attribute(1, "a中b", testing::fg(2), 2);
  EXPECT_EQ(seen(line),
            (std::vector<Seen>{{0, " ", 1}, {1, "a", 1}, {2, "中", 2}, {4, "b", 1}, {5, " ", 1}}));
}

// Inserting at 2 shifts c and d right, and e in column 4, the last one before margin 5, is lost.
// The f at the margin itself does not move.
TEST(LineInsertTest, CellAtMarginFallsOff) {
  Line line = testing::plain_line("abcdef");
  line.insert_cell(2, testing::cell_of("N"), 5, 2);
  EXPECT_EQ(line.as_str(), "abNcdf");
  EXPECT_EQ(line.len(), 6u);
}

// Only f falls off at margin 6, but the wide cell brings in a lead and a continuation: 6 - 1 + 2 =
// 7 columns.
TEST(LineInsertTest, WideCellGrowsTheLineByOne) {
  Line line = testing::plain_line("abcdef");
  line.insert_cell(1, wide_cell(), 6, 2);
  EXPECT_EQ(raw_texts(line), (Texts{"a", "中", " ", "b", "c", "d", "e"}));
}

TEST(LineInsertTest, PastTheEndPadsFirst) {
  Line line = testing::plain_line("ab");
  line.insert_cell(4, testing::cell_of("z"), 80, 2);
  EXPECT_EQ(raw_texts(line), (Texts{"a", "b", " ", " ", "z"}));
}

// With margin 4, c and d move left and a blank enters at column 3, so e and f keep their places
// and the length stays 6.
TEST(LineDeleteTest, WithinMarginShiftsAndInsertsBlankAtMargin) {
  Line line = testing::plain_line("abcdef");
  line.delete_cell_within_margin(1, 4, 2, {});
  EXPECT_EQ(raw_texts(line), (Texts{"a", "c", "d", " ", "e", "f"}));
}

// No blank is inserted when the margin lies beyond the line, so the line shrinks from 3 cells to
// 2.
TEST(LineDeleteTest, WithinMarginBeyondTheEndOnlyRemoves) {
  Line line = testing::plain_line("abc");
  line.delete_cell_within_margin(0, 10, 2, {});
  EXPECT_EQ(raw_texts(line), (Texts{"b", "c"}));
  EXPECT_EQ(line.seqno(), 2u);
}

// Column 5 equals the length and is already past the last cell. Neither call raises the seqno, so
// the line does not count as changed.
TEST(LineDeleteTest, PastTheEndDoesNothing) {
  Line line = testing::plain_line("abcde", 1);
  line.delete_cell(7, 9);
  line.drop_cell(5, 9);
  EXPECT_EQ(line.seqno(), 1u);
  EXPECT_EQ(line.len(), 5u);
}

TEST(LineDeleteTest, DeleteKeepsLengthDropShortens) {
  Line a = testing::plain_line("abc");
  a.delete_cell(0, 2);
  EXPECT_EQ(raw_texts(a), (Texts{"b", "c", " "}));
  Line b = testing::plain_line("abc");
  b.drop_cell(0, 2);
  EXPECT_EQ(raw_texts(b), (Texts{"b", "c"}));
}

// Column 2 is the continuation of the wide cell at 1. The lead is blanked first, then b moves left
// and a blank at the end keeps the length at 4.
TEST(LineDeleteTest, DeletingContinuationBlanksTheWideCell) {
  Line line = testing::plain_line("a中b");
  line.delete_cell(2, 2);
  EXPECT_EQ(raw_texts(line), (Texts{"a", " ", "b", " "}));
}

// Trailing blanks left by a blank fill are trimmed, but not when nothing else remains: a fully
// erased line keeps its 80 columns instead of collapsing to none.
TEST(LineFillTest, BlanksOverLettersAreKeptWhenTheWholeLineIsBlank) {
  Line line = Line::with_width(80, 1);
  line.set_cell(0, testing::cell_of("a"), 1);
  line.set_cell(1, testing::cell_of("b"), 1);
  line.fill_range(0, 80, cell::Cell::blank(), 2);
  EXPECT_EQ(line.len(), 80u);
  EXPECT_TRUE(line.is_all_spaces());
}

// The range may end far past the line. The blanks neither extend it to 80 columns nor stay as a
// tail, so only the two letters remain.
TEST(LineFillTest, BlankTailIsTrimmed) {
  Line line = testing::plain_line("abcd");
  line.fill_range(2, 80, cell::Cell::blank(), 2);
  EXPECT_EQ(raw_texts(line), (Texts{"a", "b"}));
}

// With nothing to erase, the fill must not raise the seqno or expand the line.
TEST(LineFillTest, BlanksOnEmptyLineDoNothing) {
  Line line(1);
  line.fill_range(0, 80, cell::Cell::blank(), 5);
  EXPECT_EQ(line.len(), 0u);
  EXPECT_EQ(line.seqno(), 1u);
  EXPECT_TRUE(line.is_compressed());
}

TEST(LineResizeTest, TruncatesOrPadsAndClearResetsEverything) {
  Line line = testing::plain_line("abc");
  line.resize(5, 2);
  EXPECT_EQ(raw_texts(line), (Texts{"a", "b", "c", " ", " "}));
  line.resize(1, 3);
  EXPECT_EQ(raw_texts(line), (Texts{"a"}));

  // Flags are set beforehand to show that clearing resets them too, besides replacing every cell
  // with a blank in the given attributes.
  line.set_bits(LineBits(LineBits::DOUBLE_WIDTH | LineBits::HAS_HYPERLINK));
  line.resize_and_clear(3, 4, testing::bg(1));
  EXPECT_EQ(line.bits(), LineBits());
  ASSERT_EQ(line.len(), 3u);
  for (const cell::Cell& c : line.cells_mut()) EXPECT_EQ(c, testing::cell_of(" ", testing::bg(1)));
}

TEST(LineTrimTest, PlainLineOfBlanksIsNotTrimmedNorRaised) {
  Line line = Line::with_width(4, 1);
  line.trim_trailing_blanks(5);
  EXPECT_EQ(line.len(), 4u);
  EXPECT_EQ(line.seqno(), 1u);
}

// The wrap mark lives on the last cell. An empty plain line has none, so the mark is lost although
// the seqno rises; an empty clustered line gains one blank to carry it.
TEST(LineWrapMarkTest, EmptyPlainLineStaysEmptyEmptyClusteredGetsMarkedBlank) {
  Line plain = Line::with_width(0, 1);
  plain.set_last_cell_was_wrapped(true, 2);
  EXPECT_EQ(plain.len(), 0u);
  EXPECT_FALSE(plain.last_cell_was_wrapped());
  EXPECT_EQ(plain.seqno(), 2u);

  Line clustered(1);
  clustered.set_last_cell_was_wrapped(true, 2);
  EXPECT_EQ(clustered.len(), 1u);
  EXPECT_TRUE(clustered.last_cell_was_wrapped());
  EXPECT_EQ(clustered.as_str(), " ");
}

// The line ends in a continuation column, so setting and reading the mark must agree on which cell
// holds it, also after the line changes form.
TEST(LineWrapMarkTest, PlainLineEndingInWideCellReadsItsMarkBack) {
  Line line = testing::plain_line("a中");
  line.set_last_cell_was_wrapped(true, 2);
  EXPECT_TRUE(line.last_cell_was_wrapped());
  line.compress_for_scrollback();
  EXPECT_TRUE(line.last_cell_was_wrapped());
  line.set_last_cell_was_wrapped(false, 3);
  EXPECT_FALSE(line.last_cell_was_wrapped());
}

// The three trailing spaces are dropped first; otherwise 10 columns at width 3 would give a fourth
// row. All rows but the last are marked as wrapped, and each takes the seqno passed in.
TEST(LineWrapToWidthTest, SplitsIntoClusteredRowsWithWrapMarks) {
  Line line = testing::plain_line("abcdefg   ");
  std::vector<Line> rows = std::move(line).wrap_to_width(3, 4);
  ASSERT_EQ(rows.size(), 3u);
  const char* texts[] = {"abc", "def", "g"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_TRUE(rows[i].is_compressed());
    EXPECT_EQ(rows[i].as_str(), texts[i]);
    EXPECT_EQ(rows[i].last_cell_was_wrapped(), i < 2);
    EXPECT_EQ(rows[i].seqno(), 4u);
  }
}

// An all-blank line is not split even though 5 columns exceed the width of 2, and it keeps its own
// seqno 3 instead of taking 9.
TEST(LineWrapToWidthTest, LineOfSpacesComesBackItself) {
  Line line = Line::with_width(5, 3);
  std::vector<Line> rows = std::move(line).wrap_to_width(2, 9);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], Line::with_width(5, 3));
}

// After ab one column is left, too few for the wide cell, so the row ends short at 2. At width 1 a
// wide cell can never fit and is given a row to itself.
TEST(LineWrapToWidthTest, WideCellMovesToTheNextRowAndOverwideGetsItsOwn) {
  Line line = testing::plain_line("ab中c");
  std::vector<Line> rows = std::move(line).wrap_to_width(3, 1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].as_str(), "ab");
  EXPECT_EQ(seen(rows[1]), (std::vector<Seen>{{0, "中", 2}, {2, "c", 1}}));

  std::vector<Line> narrow = testing::plain_line("中中").wrap_to_width(1, 1);
  ASSERT_EQ(narrow.size(), 2u);
  EXPECT_EQ(narrow[1].as_str(), "中");
}

// The copy comes out expanded even from a clustered source. It keeps the source's seqno but none
// of its flags, here RTL.
TEST(LineCopyTest, CopyColumnsKeepsWideCellsWhole) {
  Line line = testing::clustered_line("中a", 6);
  line.set_bits(LineBits(LineBits::RTL));
  Line copy = line.copy_columns(0, 3);
  EXPECT_FALSE(copy.is_compressed());
  EXPECT_EQ(copy.len(), 3u);
  EXPECT_EQ(copy.seqno(), 6u);
  EXPECT_EQ(copy.bits(), LineBits());
  EXPECT_EQ(seen(copy), (std::vector<Seen>{{0, "中", 2}, {2, "a", 1}}));
}

// Splitting past the end takes nothing away, so the source keeps its seqno 2. The tail still
// inherits the flags and gets the seqno of the split.
TEST(LineSplitTest, TailPastTheEndIsEmptyAndKeepsFlags) {
  Line line = testing::plain_line("abcd", 2);
  line.set_bits(LineBits(LineBits::BIDI_ENABLED));
  Line tail = line.split_tail(10, 5);
  EXPECT_EQ(tail.len(), 0u);
  EXPECT_EQ(tail.bits(), LineBits(LineBits::BIDI_ENABLED));
  EXPECT_EQ(tail.seqno(), 5u);
  EXPECT_EQ(line.len(), 4u);
  EXPECT_EQ(line.seqno(), 2u);
}

TEST(LineSplitTest, SplitMovesTheTail) {
  Line line = testing::clustered_line("abcd", 2);
  Line tail = line.split_tail(1, 3);
  EXPECT_EQ(line.as_str(), "a");
  EXPECT_EQ(tail.as_str(), "bcd");
}

// The receiving line's form decides the result, whichever form the other has. A plain receiver
// must store the continuation explicitly, while a clustered one only counts it in its length of 5.
TEST(LineAppendTest, ClusteredLineStaysClusteredPlainGetsContinuations) {
  Line clustered = testing::clustered_line("ab", 1);
  clustered.append_line(testing::plain_line("中c"), 5);
  EXPECT_TRUE(clustered.is_compressed());
  EXPECT_EQ(clustered.as_str(), "ab中c");
  EXPECT_EQ(clustered.len(), 5u);
  EXPECT_EQ(clustered.seqno(), 5u);

  Line plain = testing::plain_line("ab", 1);
  plain.append_line(testing::clustered_line("中c"), 5);
  EXPECT_EQ(raw_texts(plain), (Texts{"a", "b", "中", " ", "c"}));
}

// U+231A became a wide character in Unicode 9, so the same text takes two columns by default and
// one under version 8.
TEST(LineConstructionTest, FromTextHonoursTheUnicodeVersion) {
  cell::UnicodeVersion v8;
  v8.version = 8;
  EXPECT_EQ(Line::from_text("\u231A", {}, 1).len(), 2u);
  EXPECT_EQ(Line::from_text("\u231A", {}, 1, &v8).len(), 1u);
}

// The cell is stored three times in a row without continuations, unlike set_cell, so the width
// counts stored cells here.
TEST(LineConstructionTest, WithWidthAndCellRepeatsTheCellAsGiven) {
  Line line = Line::with_width_and_cell(3, wide_cell(), 1);
  EXPECT_EQ(raw_texts(line), (Texts{"中", "中", "中"}));
}

// The statement runs in a child process, which has to die with a message matching the pattern.
TEST(LineFatalTest, ZeroRightMarginEndsTheProcess) {
  EXPECT_DEATH(
      {
        Line line = testing::plain_line("abc");
        line.insert_cell(0, testing::cell_of("x"), 0, 1);
      },
      "right margin 0");
}

}  // namespace
}  // namespace surface
