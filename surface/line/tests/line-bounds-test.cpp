// Every edit at the last column, one past it and well past it, over lines
// full of wide characters, in both storage forms. Run under ASan: any read
// or write out of range fails the test.

#include <gtest/gtest.h>

#include <functional>

#include "surface/line/line-payload.h"
#include "surface/line/tests/line-test-support.h"

namespace surface {
namespace {

// The factory builds a fresh line on each call, so no combination of edit and column sees what an
// earlier one did to its source.
struct Source {
  const char* name;
  std::function<Line()> make;
};

// The edit changes the line in place. A few entries ignore the column or the seqno because the
// operation they wrap takes none.
struct Edit {
  const char* name;
  std::function<void(Line&, std::size_t col, std::uint64_t seqno)> apply;
};

const cell::CellAttributes& wide_attrs() {
  static const cell::CellAttributes attrs = testing::fg(5);
  return attrs;
}

// The widths matter, since the edit columns are derived from them: wide-only is 8 columns,
// wide-at-end 6, cut-continuation 7 and empty 0.
std::vector<Source> sources() {
  return {
      {"wide-only", [] { return Line::from_text("中中中中", wide_attrs(), 1); }},
      {"wide-at-end", [] { return Line::from_text("a中b中", wide_attrs(), 1); }},
      {"cut-continuation",
       [] {
         Line line = Line::from_text("中中中中", wide_attrs(), 1);
         // Four wide characters take 8 columns, so resizing to 7 cuts between the last one's lead
         // at column 6 and its continuation at column 7.
         line.resize(7, 1);
         return line;
       }},
      {"emoji", [] { return Line::from_text("\U0001F600x\U0001F468\u200D\U0001F469", {}, 1); }},
      {"empty", [] { return Line::with_width(0, 1); }},
  };
}

// The entries that use the two cell factories capture them by value. The factories are locals of
// this function, and the callbacks run after it has returned.
std::vector<Edit> edits() {
  const auto wide = [] { return cell::Cell::new_grapheme("中", testing::fg(2)); };
  const auto narrow = [] { return cell::Cell::new_grapheme("x", testing::fg(3)); };
  return {
      {"set narrow", [=](Line& l, std::size_t c, std::uint64_t s) { l.set_cell(c, narrow(), s); }},
      {"set wide", [=](Line& l, std::size_t c, std::uint64_t s) { l.set_cell(c, wide(), s); }},
      {"grapheme wide",
       [](Line& l, std::size_t c, std::uint64_t s) { l.write_grapheme(c, "中", 2, {}, s); }},
      {"grapheme space",
       [](Line& l, std::size_t c, std::uint64_t s) { l.write_grapheme(c, " ", 1, {}, s); }},
      {"insert margin=len",
       [=](Line& l, std::size_t c, std::uint64_t s) {
         // A right margin of 0 ends the process, so the empty line gets margin 1. For columns past
         // the end this margin lies at or before the insertion column: with length 8 and column 13
         // it is 8.
         l.insert_cell(c, wide(), std::max<std::size_t>(l.len(), 1), s);
       }},
      {"insert margin=col",
       [=](Line& l, std::size_t c, std::uint64_t s) { l.insert_cell(c, narrow(), c + 1, s); }},
      {"delete", [](Line& l, std::size_t c, std::uint64_t s) { l.delete_cell(c, s); }},
      {"drop", [](Line& l, std::size_t c, std::uint64_t s) { l.drop_cell(c, s); }},
      {"delete in margin=len",
       [](Line& l, std::size_t c, std::uint64_t s) {
         // As with the insert, the margin never drops to 0, and past the last column it lies at or
         // before the column being deleted.
         l.delete_cell_within_margin(c, std::max<std::size_t>(l.len(), 1), s, testing::bg(1));
       }},
      {"delete in margin=col+1",
       [](Line& l, std::size_t c, std::uint64_t s) {
         l.delete_cell_within_margin(c, c + 1, s, {});
       }},
      {"fill", [=](Line& l, std::size_t c, std::uint64_t s) { l.fill_range(c, c + 3, wide(), s); }},
      {"fill blank",
       [](Line& l, std::size_t c, std::uint64_t s) {
         // The subtraction is unsigned, so it is clamped at 0. Column 8 of an 8-column line fills
         // 6 to 10, straddling the end; column 1 fills 0 to 3.
         l.fill_range(c > 2 ? c - 2 : 0, c + 2, cell::Cell::blank(), s);
       }},
      {"overlay", [](Line& l, std::size_t c,
                     std::uint64_t s) { l.overlay_text_with_attribute(c, "中a中", {}, s); }},
      {"split tail", [](Line& l, std::size_t c, std::uint64_t s) { (void)l.split_tail(c, s); }},
      {"copy columns",
       [](Line& l, std::size_t c, std::uint64_t) { l = l.copy_columns(c > 3 ? c - 3 : 0, c + 1); }},
      {"resize", [](Line& l, std::size_t c, std::uint64_t s) { l.resize(c, s); }},
      {"blank wide before",
       [](Line& l, std::size_t c, std::uint64_t) { l.blank_wide_cell_before(c); }},
      {"wrap mark",
       [](Line& l, std::size_t, std::uint64_t s) { l.set_last_cell_was_wrapped(true, s); }},
      {"trim", [](Line& l, std::size_t, std::uint64_t s) { l.trim_trailing_blanks(s); }},
      {"wrap to width",
       [](Line& l, std::size_t c, std::uint64_t s) {
         // Wrapping consumes the line, so the last row is moved back into it to give later reads
         // and the second edit something to work on. A column of 0 becomes width 1.
         std::vector<Line> rows = std::move(l).wrap_to_width(std::max<std::size_t>(c, 1), s);
         l = std::move(rows.back());
       }},
  };
}

// Reads everything a consumer reads and checks what must hold for any line.
void exercise(const Line& line, const std::string& label) {
  // Lowest column at which the following cell may start. A wide cell at column 2 moves it to 4; a
  // zero-width cell still counts as one column, so two cells can't share an index.
  std::size_t next = 0;
  for (const CellRef& c : line.visible_cells()) {
    EXPECT_GE(c.cell_index(), next) << label;
    EXPECT_LT(c.cell_index(), line.len()) << label;
    next = c.cell_index() + std::max<std::size_t>(c.width(), 1);
  }
  // Results are discarded here and in the calls below: they run so that a bad access on or past
  // the last column shows up under ASan.
  for (std::size_t col = 0; col < line.len() + 3; ++col) (void)line.get_cell(col);
  (void)line.as_str();
  (void)line.columns_as_str(0, line.len() + 5);
  (void)line.cluster();
  (void)line.cluster(bidi::ParagraphDirectionHint::AutoLeftToRight);
  (void)line.shape_digest();
  (void)line.changes({});
  (void)line.last_cell_was_wrapped();
  for (std::size_t col : {std::size_t{0}, line.len(), line.len() + 4}) {
    (void)line.compute_double_click_range(col, [](std::string_view s) { return s != " "; });
  }

  // Work on clones, because the caller applies a second edit to the same line afterwards. Taking
  // mutable cells forces the expanded form, which must show the same cells as the compressed one.
  Line compressed = line.clone();
  compressed.compress_for_scrollback();
  Line expanded = compressed.clone();
  (void)expanded.cells_mut();
  EXPECT_EQ(testing::seen(expanded), testing::seen(compressed)) << label;

  // The payload must decode to an equal line. A failed ASSERT leaves only this function, which
  // guards the dereferences while the caller carries on with its next edit.
  auto bytes = encode_line(line);
  ASSERT_TRUE(bytes.has_value()) << label;
  auto decoded = decode_line(*bytes);
  ASSERT_TRUE(decoded.has_value()) << label << ": " << decoded.error().to_string();
  EXPECT_EQ(*decoded, line) << label;
}

// Runs the full product of source, storage form, edit and column. Labels such as "wide-only/C set
// wide @9" name the failing combination, with C for compressed and V for not.
TEST(LineBoundsTest, EditsAtAndPastTheLastColumnOverWideCells) {
  for (const Source& source : sources()) {
    for (bool compressed : {false, true}) {
      const std::size_t width = source.make().len();
      std::vector<std::size_t> columns = {width + 1, width + 5};
      // On the empty line this subtraction would wrap round to a huge column, so only 1, 5 and 0
      // are tried there. A width of 8 gives 9, 13, 7 and 8.
      if (width > 0) columns.push_back(width - 1);
      columns.push_back(width);
      for (const Edit& edit : edits()) {
        for (std::size_t col : columns) {
          Line line = source.make();
          if (compressed) line.compress_for_scrollback();
          const std::string label = std::string(source.name) + (compressed ? "/C " : "/V ") +
                                    edit.name + " @" + std::to_string(col);
          // Sources are built at seqno 1, so the edits at 2 and then 3 are each newer than what
          // they change.
          edit.apply(line, col, 2);
          exercise(line, label);
          // A second edit at the same place, over what the first one left.
          edit.apply(line, col, 3);
          exercise(line, label + " twice");
        }
      }
    }
  }
}

// The text spans 4 columns, as the wide character counts twice, so writing at column 4 leaves no
// gap to pad and gives length 5. Neither storage form may switch to the other.
TEST(LineBoundsTest, WritingOnePastTheEndAppends) {
  for (bool compressed : {false, true}) {
    Line line = Line::from_text("ab中", {}, 1);
    if (compressed) line.compress_for_scrollback();
    line.write_grapheme(line.len(), "z", 1, {}, 2);
    EXPECT_EQ(line.as_str(), "ab中z");
    EXPECT_EQ(line.len(), 5u);
    EXPECT_EQ(line.is_compressed(), compressed);
  }
}

}  // namespace
}  // namespace surface
