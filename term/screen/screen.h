#pragma once

// One character grid of a terminal together with the lines that scrolled off
// its top. All lines, scrollback first and then the visible rows, live in one
// ring; the visible rows are the last `physical_rows()` entries.
//
// Every operation names the row numbering it takes (see row-index.h). Lines
// that leave the top of the screen into the scrollback are compressed; once
// the scrollback holds the configured number of lines, the oldest one is
// dropped for each new one and its storage reused. Each change raises the
// touched lines' sequence numbers to the caller's; owners find changed rows
// by comparing them (`get_changed_stable_rows`).
//
//   term::Screen screen(size, options, /*allow_scrollback=*/true, seqno, false,
//                       bidi::ParagraphDirectionHint::LeftToRight);
//   screen.visible_line_mut(row).write_grapheme(x, "a", 1, pen, seqno);
//   screen.scroll_up({0, rows}, 1, seqno, blank, false, hint);  // line feed at the bottom

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "bidi/paragraph-direction.h"
#include "cell/cell-attributes.h"
#include "cell/cell.h"
#include "input-types/term-keys/key-encoding.h"
#include "surface/line/line.h"
#include "term/screen/cursor-position.h"
#include "term/screen/line-ring.h"
#include "term/screen/row-index.h"
#include "term/screen/saved-cursor.h"
#include "term/screen/screen-options.h"
#include "term/screen/semantic-zone.h"
#include "term/screen/terminal-size.h"

namespace term {

class Screen {
 public:
  // Rows and columns of 0 count as 1. The ring gets room for the visible
  // rows plus, with scrollback, the options' scrollback lines, and is
  // filled with empty lines carrying the bidi settings.
  Screen(const TerminalSize& size, const ScreenOptions& options, bool allow_scrollback,
         std::uint64_t seqno, bool bidi_enabled, bidi::ParagraphDirectionHint bidi_hint);

  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  Screen(Screen&&) noexcept = default;
  Screen& operator=(Screen&&) noexcept = default;

  // Changes the size. The primary screen re-wraps every logical line to the
  // new width; the alternate screen cuts its lines when it gets narrower.
  // Returns the cursor moved along with its text: its row may be negative
  // or past the bottom; the caller clamps it to the screen.
  CursorPosition resize(const TerminalSize& size, const CursorPosition& cursor,
                        std::uint64_t seqno);

  // ---- scrolling. Regions are visible rows, margins are columns; `blank`
  // is given to new cells, the bidi pair to new lines.
  void scroll_up_within_margins(VisibleRowRange region, ColumnRange left_and_right_margins,
                                std::size_t n, std::uint64_t seqno,
                                const cell::CellAttributes& blank, bool bidi_enabled,
                                bidi::ParagraphDirectionHint bidi_hint);
  // A region that starts at row 0 on a screen with scrollback moves its top
  // lines into the scrollback; any other region loses them.
  void scroll_up(VisibleRowRange region, std::size_t n, std::uint64_t seqno,
                 const cell::CellAttributes& blank, bool bidi_enabled,
                 bidi::ParagraphDirectionHint bidi_hint);
  void scroll_down_within_margins(VisibleRowRange region, ColumnRange left_and_right_margins,
                                  std::size_t n, std::uint64_t seqno,
                                  const cell::CellAttributes& blank, bool bidi_enabled,
                                  bidi::ParagraphDirectionHint bidi_hint);
  void scroll_down(VisibleRowRange region, std::size_t n, std::uint64_t seqno,
                   const cell::CellAttributes& blank, bool bidi_enabled,
                   bidi::ParagraphDirectionHint bidi_hint);

  // ---- edits of one row
  // Blanks the columns with `blank`; a range from column 0 also sets the
  // line's bidi flags, and one through the last column ends the row's wrap.
  void clear_line(VisibleRowIndex row, ColumnRange columns, const cell::CellAttributes& blank,
                  std::uint64_t seqno, bool bidi_enabled, bidi::ParagraphDirectionHint bidi_hint);
  // Inserts a blank cell at x, shifting cells right up to the right margin;
  // the line never gets longer than the screen is wide.
  void insert_cell(std::size_t x, VisibleRowIndex row, std::size_t right_margin,
                   std::uint64_t seqno);
  void set_cell(std::size_t x, VisibleRowIndex row, const cell::Cell& c, std::uint64_t seqno);
  // Drops lines from the front until only the visible rows remain.
  void erase_scrollback();

  // ---- whole-screen passes used by the terminal state
  // Raises every line's sequence number, scrollback included.
  void mark_all_lines_dirty(std::uint64_t seqno);
  // Runs of equal semantic type over every line, merged across lines; rows
  // are stable indices.
  std::vector<SemanticZone> semantic_zones();

  // ---- row conversions
  // `lines` length minus the visible rows (0 when shorter).
  PhysRowIndex first_visible_phys_row() const {
    return lines_.size() > physical_rows_ ? lines_.size() - physical_rows_ : 0;
  }
  // The row is clamped to 0 ..= physical_rows(); the result may equal
  // line_count() and is checked only when a line is accessed.
  PhysRowIndex phys_row(VisibleRowIndex row) const {
    const auto rows = static_cast<VisibleRowIndex>(physical_rows_);
    return first_visible_phys_row() +
           static_cast<std::size_t>(std::clamp<VisibleRowIndex>(row, 0, rows));
  }
  // Both ends clamped as by `phys_row`.
  PhysRowRange phys_range(VisibleRowRange range) const;
  StableRowIndex phys_to_stable_row_index(PhysRowIndex index) const;
  // Nothing when the line with that stable index is not (or no longer) kept.
  std::optional<PhysRowIndex> stable_row_to_phys(StableRowIndex stable) const;
  StableRowIndex visible_row_to_stable_row(VisibleRowIndex row) const;
  // A range that starts before the oldest kept line counts from the first
  // kept line; one that ends past the newest ends at the last line.
  PhysRowRange stable_range(StableRowRange range) const;

  // ---- line access. An index outside the lines ends the program with
  // "out of bounds access": the callers keep cursor and margins in bounds.
  std::size_t line_count() const { return lines_.size(); }
  // Inline: printing looks its line up once per cluster.
  const surface::Line& line(PhysRowIndex index) const {
    if (index >= lines_.size()) [[unlikely]]
      out_of_bounds(index);
    return lines_[index];
  }
  surface::Line& line_mut(PhysRowIndex index) {
    if (index >= lines_.size()) [[unlikely]]
      out_of_bounds(index);
    return lines_[index];
  }
  const surface::Line& visible_line(VisibleRowIndex row) const { return line(phys_row(row)); }
  surface::Line& visible_line_mut(VisibleRowIndex row) { return line_mut(phys_row(row)); }
  // Copies of the lines of the range (clamped to the lines that exist).
  std::vector<surface::Line> lines_in_phys_range(PhysRowRange range) const;
  // Stable indices of the lines of the range changed after `since`, in order.
  std::vector<StableRowIndex> get_changed_stable_rows(StableRowRange range,
                                                      std::uint64_t since) const;

  // ---- plain reads
  std::size_t physical_rows() const { return physical_rows_; }
  std::size_t physical_cols() const { return physical_cols_; }
  std::uint32_t dpi() const { return dpi_; }
  std::size_t stable_row_index_offset() const { return stable_row_index_offset_; }
  bool allow_scrollback() const { return allow_scrollback_; }
  // The options' scrollback for a screen with scrollback, else 0.
  std::size_t scrollback_limit() const;
  const ScreenOptions& options() const { return options_; }
  // Takes effect with the next scroll or resize.
  void set_options(const ScreenOptions& options) { options_ = options; }

  // ---- per-screen state kept for the terminal
  // The kitty keyboard flag stack, top last.
  std::vector<input_types::term_keys::KeyEncoding>& keyboard_stack() { return keyboard_stack_; }
  const std::vector<input_types::term_keys::KeyEncoding>& keyboard_stack() const {
    return keyboard_stack_;
  }
  // The cursor saved by DECSC on this screen.
  std::optional<SavedCursor>& saved_cursor() { return saved_cursor_; }
  const std::optional<SavedCursor>& saved_cursor() const { return saved_cursor_; }

 private:
  [[noreturn]] void out_of_bounds(PhysRowIndex index) const;
  surface::Line blank_line(const cell::CellAttributes& blank, std::uint64_t seqno,
                           bool bidi_enabled, bidi::ParagraphDirectionHint bidi_hint) const;
  void reserve_ring(std::size_t rows);
  // Whether scrolling `region` by `n` only moves the top line into a full
  // scrollback: the whole screen, one line, blank pen, no debug logging.
  bool scrolls_top_line_into_full_scrollback(VisibleRowRange region, ColumnRange margins,
                                             std::size_t n,
                                             const cell::CellAttributes& blank) const;
  // The top line joins the scrollback; its oldest line comes back as the
  // new bottom one.
  void push_top_line_into_full_scrollback(std::uint64_t seqno, bool bidi_enabled,
                                          bidi::ParagraphDirectionHint bidi_hint);
  // Resets a recycled line; `entering`, the line that enters the scrollback
  // as this one leaves it, may trade buffers with it (Line::reset_to_new).
  void renew_blank_line(surface::Line& line, std::uint64_t seqno, bool bidi_enabled,
                        bidi::ParagraphDirectionHint bidi_hint,
                        surface::Line* entering = nullptr) const;
  void copy_margin_cells(PhysRowIndex from, PhysRowIndex to, ColumnRange margins,
                         const cell::CellAttributes& blank, std::uint64_t seqno);
  void blank_margin_cells(PhysRowIndex index, ColumnRange margins,
                          const cell::CellAttributes& blank, std::uint64_t seqno);
  std::size_t rewrap(std::size_t new_rows, std::size_t new_cols, std::uint64_t seqno,
                     PhysRowIndex cursor_phys, std::size_t& cursor_x);

  LineRing lines_;
  std::vector<input_types::term_keys::KeyEncoding> keyboard_stack_;
  std::optional<SavedCursor> saved_cursor_;
  ScreenOptions options_;
  std::size_t stable_row_index_offset_ = 0;
  std::size_t physical_rows_ = 1;
  std::size_t physical_cols_ = 1;
  std::uint32_t dpi_ = 0;
  bool allow_scrollback_ = false;
};

// Sets a line's bidi flags from the pair: BIDI_ENABLED from the flag, RTL
// and AUTO_DETECT_DIRECTION from the direction hint.
void apply_bidi_settings(surface::Line& line, bool bidi_enabled,
                         bidi::ParagraphDirectionHint bidi_hint);

}  // namespace term
