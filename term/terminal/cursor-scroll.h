#pragma once

// The cursor and scrolling part of a terminal: the screens, the cursor and
// pen, the margins, tab stops, modes and character sets, and the motions and
// scrolls built on them. The handler areas that move the cursor or edit the
// screen are given this part, not the whole terminal.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "bidi/paragraph-direction.h"
#include "cell/cell-attributes.h"
#include "escape-parser/csi/cursor.h"
#include "term/esc-dcs/character-sets.h"
#include "term/modes/modes.h"
#include "term/screen/cursor-position.h"
#include "term/screen/row-index.h"
#include "term/screen/screen-pair.h"
#include "term/screen/terminal-size.h"
#include "term/terminal/tab-stops.h"
#include "term/terminal/terminal-configuration.h"

namespace term {

// One axis of a cursor move: an absolute position or a relative offset.
struct CursorMove {
  enum class Kind : std::uint8_t { Absolute, Relative };
  Kind kind = Kind::Relative;
  std::int64_t value = 0;

  static CursorMove absolute(std::int64_t v) { return {Kind::Absolute, v}; }
  static CursorMove relative(std::int64_t v) { return {Kind::Relative, v}; }
};

class CursorScroll {
 public:
  CursorScroll(const TerminalSize& size, SharedTerminalConfiguration config);
  CursorScroll(const CursorScroll&) = delete;
  CursorScroll& operator=(const CursorScroll&) = delete;

  const CursorPosition& cursor_pos() const { return cursor; }
  Screen& active_screen() { return screen.active(); }
  const Screen& active_screen() const { return screen.active(); }

  // Absolute or relative positioning with origin mode and clamping; absolute
  // columns may land one past the last column.
  void set_cursor_pos(CursorMove x, CursorMove y);
  // The position functions (CUP, HVP): both absolute, one-based.
  void set_cursor_position(escape_parser::csi::OneBased line, escape_parser::csi::OneBased col);
  // The active screen's region between the margins scrolls by n, with blank
  // cells carrying the pen's SGR attributes.
  void scroll_up(std::size_t n);
  void scroll_down(std::size_t n);
  // Like scroll_up, but the new cells carry a copy of the whole pen (the
  // print and line-feed paths).
  void scroll_up_with_pen(std::size_t n);
  // IND: within the margins, scroll at the bottom margin or move down.
  void index();
  // NEL: to the left margin of the next line, scrolling at the bottom margin.
  void next_line();
  // RI: within the margins, scroll down at the top margin or move up.
  void reverse_index();
  // HTS: a stop at the cursor column (nothing beyond the table).
  void set_tab_stop_at_cursor();
  // Resets the left and right margins to the full width when left/right
  // margin mode is on (CSI s with that mode on).
  void reset_left_and_right_margins(std::size_t n);
  // Whether the cursor column lies within the left and right margins.
  bool cursor_within_horizontal_margins() const;
  // The bidi pair in force: the terminal's overrides, else the configuration's.
  std::pair<bool, bidi::ParagraphDirectionHint> effective_bidi() const;
  // A row change resets the pen's semantic type when so asked. Inline: every
  // cursor motion runs it, and it rarely does anything.
  void note_row_change(VisibleRowIndex old_row, VisibleRowIndex new_row) {
    if (old_row != new_row && clear_semantic_attribute_on_newline) {
      clear_semantic_attribute_if_requested();
    }
  }
  // Resets the pen's semantic type to Output when a prompt asked for it.
  void clear_semantic_attribute_if_requested();

  // A resize that came between the carriage return and the line feed that
  // end a line can wrap that line onto more rows, leaving the cursor at the
  // start of its first: the line feed still on its way was written to go on
  // below the whole line, not onto the line's own next row.
  struct RewrappedLineBelow {
    VisibleRowIndex row = 0;
    VisibleRowIndex rows_below = 0;
    // As the resize left them: a motion renews the cursor's number, a change
    // to the row the row's.
    std::uint64_t cursor_seqno = 0;
    std::uint64_t row_seqno = 0;
  };
  // Whether the cursor and its row are still as the resize left them.
  bool cursor_stands_before(const RewrappedLineBelow& below) const;
  // Every line feed comes here first. Inline: it rarely does anything.
  void before_line_feed() {
    if (rewrapped_line_below) [[unlikely]] {
      pass_rewrapped_line();
    }
  }

  SharedTerminalConfiguration config;
  ScreenPair screen;
  CursorPosition cursor;
  cell::CellAttributes pen;
  bool wrap_next = false;
  bool clear_semantic_attribute_on_newline = false;
  VisibleRowRange top_and_bottom_margins;
  ColumnRange left_and_right_margins;
  TabStop tabs;

  Modes modes;
  CharacterSets charsets;

  std::optional<bool> bidi_enabled;
  std::optional<bidi::ParagraphDirectionHint> bidi_hint;
  // The configuration's bidi pair as of the last batch: every line feed
  // reads it, and asking a shared configuration can take a lock.
  std::pair<bool, bidi::ParagraphDirectionHint> configured_bidi;

  std::uint64_t seqno = 1;
  std::optional<RewrappedLineBelow> rewrapped_line_below;

 protected:
  ~CursorScroll() = default;

 private:
  void pass_rewrapped_line();
};

}  // namespace term
