// Copy mode's word moves. A row's text is cut into segments: a run of
// letters, digits and joining punctuation is one word, a run of white space
// one blank segment, and every other character a segment of its own.

#include <utf8proc.h>

#include "gui/copy-mode/copy-overlay-pane.h"
#include "utf8/decode.h"

namespace gui::copy_mode {
namespace {

// Moves the copy cursor by words. Each move reads the row under the cursor from the delegate, cuts
// it into segments ordered by column, finds the one at the cursor and picks a new column from its
// neighbours, crossing to another row when this one offers no further stop. The row is read again
// after each crossing, since segments describe a single row. Every move ends in select_to_cursor,
// which clamps the position and updates the selection, so the moves may leave a column past the
// row's end.
struct Segment {
  std::size_t column = 0;  // first column
  std::size_t width = 0;   // columns
  bool blank = false;
};

enum class Class { Blank, Word, Other };

// Judges a cell by its first code point, so combining marks after it do not matter. An empty cell
// is blank, as is a tab despite its control category; "_" (category PC) joins words while "-"
// stands alone.
Class class_of(std::string_view text) {
  const auto chars = utf8::decode_lossy(text);
  if (chars.empty()) return Class::Blank;
  const auto c = static_cast<utf8proc_int32_t>(chars.front());
  switch (utf8proc_category(c)) {
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return Class::Blank;
    case UTF8PROC_CATEGORY_CC:
      return c == '\t' ? Class::Blank : Class::Other;
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
    case UTF8PROC_CATEGORY_PC:
      return Class::Word;
    default:
      return Class::Other;
  }
}

// For "ab  --" the result is a word at 0 of width 2, blanks at 2 of width 2, and two single
// segments at 4 and 5.
std::vector<Segment> segments_of(const surface::Line& line) {
  std::vector<Segment> out;
  Class last = Class::Other;
  for (const auto& cell : line.visible_cells()) {
    const Class c = class_of(cell.str());
    // At least one column, so every segment covers some column and segment_at can find it.
    const std::size_t width = std::max<std::size_t>(cell.width(), 1);
    if (!out.empty() && c == last && c != Class::Other) {
      // Measured from the cell's column, not by adding up cells, so double-width cells count
      // fully: two of them at 0 and 2 give 2 + 2 - 0 = 4.
      out.back().width = cell.cell_index() + width - out.back().column;
    } else {
      out.push_back({cell.cell_index(), width, c == Class::Blank});
    }
    last = c;
  }
  return out;
}

std::optional<surface::Line> row_line(const mux::Pane& pane, mux::StableRowIndex row) {
  auto [first, lines] = pane.get_lines({row, row + 1});
  if (lines.empty() || first != row) return std::nullopt;
  return std::move(lines.front());
}

// The segment holding column x, or the first after it.
std::size_t segment_at(const std::vector<Segment>& segs, std::size_t x) {
  // Past the last segment the result is segs.size(), so callers must test it before indexing.
  std::size_t i = 0;
  while (i < segs.size() && segs[i].column + segs[i].width <= x) ++i;
  return i;
}

std::size_t first_content(const surface::Line& line) {
  for (const auto& cell : line.visible_cells()) {
    if (cell.str() != " " && !cell.str().empty()) return cell.cell_index();
  }
  return 0;
}

}  // namespace

// Steps past the current segment and any blanks right after it: in "foo bar" column 1 goes to 4.
// From a blank it goes to the end of the blanks, and punctuation is a stop of its own.
void CopyOverlayPane::move_forward_word(LineState& s) const {
  CopyModeState& m = mode_;
  const mux::RenderableDimensions dims = delegate()->get_dimensions();
  const mux::StableRowIndex end_row =
      dims.scrollback_top + static_cast<mux::StableRowIndex>(dims.scrollback_rows);
  const auto line = row_line(*delegate(), m.cursor.y);
  if (line) {
    const auto segs = segments_of(*line);
    std::size_t i = segment_at(segs, m.cursor.x);
    if (i < segs.size()) {
      std::size_t x = segs[i].column + segs[i].width;
      if (!segs[i].blank && i + 1 < segs.size() && segs[i + 1].blank) {
        x = segs[i + 1].column + segs[i + 1].width;
      }
      m.cursor.x = x;
    }
    // Past the row's text the move continues at the first content of the next row. On the last row
    // the column stays too large and select_to_cursor clamps it.
    if (m.cursor.x >= line->len() && m.cursor.y + 1 < end_row) {
      ++m.cursor.y;
      const auto next = row_line(*delegate(), m.cursor.y);
      m.cursor.x = next ? first_content(*next) : 0;
    }
  }
  select_to_cursor(s);
}

void CopyOverlayPane::move_backward_word(LineState& s) const {
  CopyModeState& m = mode_;
  auto go_to_previous_row_end = [&] {
    --m.cursor.y;
    const auto prev = row_line(*delegate(), m.cursor.y);
    m.cursor.x = prev && prev->len() > 0 ? prev->len() - 1 : 0;
  };
  // Nothing lies before column 0, so the search begins at the end of the row above, if there is
  // one.
  if (m.cursor.x == 0 && m.cursor.y >= 1) go_to_previous_row_end();
  // Bounds how far a run of blank rows is followed; the cursor then stays on the last row reached.
  for (int guard = 0; guard < 2; ++guard) {
    const auto line = row_line(*delegate(), m.cursor.y);
    if (!line) break;
    const auto segs = segments_of(*line);
    std::size_t i = segment_at(segs, m.cursor.x);
    // The cursor is to the right of the row's last segment, so that segment is the nearest one
    // before it.
    if (i >= segs.size()) {
      if (segs.empty()) break;
      i = segs.size() - 1;
    }
    // On the first column of a word, or on blanks: step over to the one before.
    bool passing = segs[i].blank || segs[i].column == m.cursor.x;
    if (!passing) {
      m.cursor.x = segs[i].column;
      break;
    }
    bool placed = false;
    // Starts with the segment before the current one: from the "b" of "foo bar" it skips the blank
    // and lands on column 0.
    while (i-- > 0) {
      if (segs[i].blank) continue;
      m.cursor.x = segs[i].column;
      placed = true;
      break;
    }
    if (placed) break;
    if (m.cursor.y < 1) {
      m.cursor.x = 0;
      break;
    }
    go_to_previous_row_end();
    // The last character of the previous row may start its word already.
    const auto prev = row_line(*delegate(), m.cursor.y);
    if (!prev) break;
    const auto prev_segs = segments_of(*prev);
    const std::size_t j = segment_at(prev_segs, m.cursor.x);
    if (j < prev_segs.size() && !prev_segs[j].blank) {
      m.cursor.x = prev_segs[j].column;
      break;
    }
  }
  select_to_cursor(s);
}

// Lands on the last column of a word: in "foo bar" column 0 goes to 2, and 2 to 6. At most 64 rows
// are tried, so a long blank stretch cannot hold up the key.
void CopyOverlayPane::move_forward_word_end(LineState& s) const {
  CopyModeState& m = mode_;
  const mux::RenderableDimensions dims = delegate()->get_dimensions();
  const mux::StableRowIndex end_row =
      dims.scrollback_top + static_cast<mux::StableRowIndex>(dims.scrollback_rows);
  for (int guard = 0; guard < 64; ++guard) {
    const auto line = row_line(*delegate(), m.cursor.y);
    if (!line) break;
    const auto segs = segments_of(*line);
    std::size_t i = segment_at(segs, m.cursor.x);
    // On the last character of a word (or past the row's text), the next word counts.
    const bool at_word_end = i < segs.size() && !segs[i].blank &&
                             segs[i].column + segs[i].width == m.cursor.x + 1;
    if (at_word_end) ++i;
    while (i < segs.size() && segs[i].blank) ++i;
    if (i < segs.size()) {
      m.cursor.x = segs[i].column + segs[i].width - 1;
      break;
    }
    if (m.cursor.y + 1 >= end_row) break;
    ++m.cursor.y;
    m.cursor.x = 0;
    const auto next = row_line(*delegate(), m.cursor.y);
    if (next) {
      // Checked here because the next round would take a one-column word at column 0 for the word
      // just finished and skip it. A row that begins with blanks is left to that round, which
      // passes over them.
      const auto next_segs = segments_of(*next);
      const std::size_t j = segment_at(next_segs, 0);
      if (j < next_segs.size() && !next_segs[j].blank) {
        m.cursor.x = next_segs[j].column + next_segs[j].width - 1;
        break;
      }
    }
  }
  select_to_cursor(s);
}

}  // namespace gui::copy_mode
