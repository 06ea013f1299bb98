// The copy-mode operations: cursor moves, selection modes, moves between
// matches, semantic zones and character jumps.

#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/copy-mode/copy-overlay-pane.h"
#include "utf8/decode.h"

namespace gui::copy_mode {
namespace {

using Op = config::CopyModeAssignment::Kind;
using selection::SelectionCoordinate;
using selection::SelectionX;

// Carries out copy mode assignments. perform_op is the dispatcher: its plain cursor moves write a
// raw, possibly out-of-range position and then call select_to_cursor, which clamps it to the
// scrollback, derives the selection from the anchor in mode_.start and asks the host to scroll if
// needed. Match moves go through activate_match, which takes both anchor and cursor from a search
// result. The LineState passed along belongs to the caller's with_state callback, so these methods
// rely on being called from inside one.
std::optional<surface::Line> line_at(const mux::Pane& pane, mux::StableRowIndex row) {
  auto [first, lines] = pane.get_lines({row, row + 1});
  // A reply that begins at another row counts as no line, so callers never read columns from the
  // wrong row.
  if (lines.empty() || first != row) return std::nullopt;
  return std::move(lines.front());
}

bool is_blank_text(std::string_view text) { return text == " " || text.empty(); }

// Number of rows to keep between the cursor and the viewport's edges: 5 once physical_top is at
// least 6, else 1.
mux::StableRowIndex gap_of(const mux::RenderableDimensions& dims) {
  return dims.physical_top >= 6 ? 5 : 1;
}

// Where `p` stands among `zones` ordered by start: the zone starting at it,
// else where it would be inserted.
std::size_t zone_position(const std::vector<term::SemanticZone>& zones, std::size_t x,
                          mux::StableRowIndex y) {
  std::size_t i = 0;
  while (i < zones.size() &&
         std::pair(zones[i].start_y, zones[i].start_x) < std::pair(y, x)) {
    ++i;
  }
  return i;
}

}  // namespace

void CopyOverlayPane::post_selection(const overlay_host::OverlaySelection& selection) const {
  mode_.selection = selection;
  host_->invalidate();
}

void CopyOverlayPane::clear_selection() const {
  mode_.selection.reset();
  host_->invalidate();
}

// Scrolls by just enough to restore the gap. With top 100, 24 rows and gap 5, a cursor at row 121
// has 24 - 21 = 3 rows left, so the new top is 100 + 5 - 3 = 102; a cursor at row 102 is too near
// the top and gives 102 - 5 = 97. Between the two margins the viewport is left alone.
void CopyOverlayPane::keep_cursor_visible(const LineState& s) const {
  const mux::RenderableDimensions dims = delegate()->get_dimensions();
  const mux::StableRowIndex top = s.viewport_top.value_or(dims.physical_top);
  const mux::StableRowIndex gap = gap_of(dims);
  const mux::StableRowIndex rows = static_cast<mux::StableRowIndex>(dims.viewport_rows);
  const mux::StableRowIndex y = mode_.cursor.y;
  if (y < top || y - top < gap) {
    // Near row 0 the gap cannot be kept; the floor stops the requested top from going negative.
    host_->set_viewport(pane_id(), std::max<mux::StableRowIndex>(y - gap, 0));
  } else if (rows - (y - top) < gap) {
    host_->set_viewport(pane_id(), top + gap - (rows - (y - top)));
  }
}

void CopyOverlayPane::select_to_cursor(LineState& s) const {
  const mux::RenderableDimensions dims = delegate()->get_dimensions();
  CopyModeState& m = mode_;
  // With zero columns cols - 1 would wrap to a huge value, so the column is then left unclamped.
  if (dims.cols > 0) m.cursor.x = std::min(m.cursor.x, dims.cols - 1);
  const mux::StableRowIndex last =
      dims.scrollback_top + static_cast<mux::StableRowIndex>(dims.scrollback_rows) - 1;
  // With no scrollback rows, last is scrollback_top - 1; std::max keeps the upper bound from
  // falling below the lower one, which std::clamp does not allow.
  m.cursor.y = std::clamp(m.cursor.y, dims.scrollback_top, std::max(last, dims.scrollback_top));
  // Without an anchor only the cursor moves. The redraw must be requested here because
  // post_selection, which otherwise does it, is not reached.
  if (!m.start) {
    keep_cursor_visible(s);
    host_->invalidate();
    return;
  }
  const SelectionCoordinate cursor{SelectionX::at(m.cursor.x), m.cursor.y};
  SelectionCoordinate first = *m.start;
  SelectionCoordinate second = cursor;
  const SelectionX row_end = SelectionX::at(dims.cols > 0 ? dims.cols - 1 : 0);
  switch (m.selection_mode) {
    // Widens both ends to whole rows in the direction of the drag. With 80 columns, an anchor on
    // row 10 and the cursor on row 8 give (79, 10) to (0, 8). Only the local copies change:
    // m.start keeps its column for a later switch of mode.
    case config::SelectionMode::Line:
      if (first.y <= second.y) {
        first.x = SelectionX::at(0);
        second.x = row_end;
      } else {
        second.x = SelectionX::at(0);
        first.x = row_end;
      }
      break;
    case config::SelectionMode::SemanticZone: {
      auto zones = delegate()->get_semantic_zones();
      // Returns the bounds of the zone holding c, both ends inclusive; a point outside every zone
      // stands for itself, which also covers a pane that reports no zones.
      auto zone_of = [&](SelectionCoordinate c) -> std::pair<SelectionCoordinate, SelectionCoordinate> {
        const std::size_t x = c.x.cell.value_or(0);
        if (zones) {
          for (const term::SemanticZone& z : *zones) {
            const bool after_start = std::pair(c.y, x) >= std::pair(z.start_y, z.start_x);
            const bool before_end = std::pair(c.y, x) <= std::pair(z.end_y, z.end_x);
            if (after_start && before_end) {
              return {{SelectionX::at(z.start_x), z.start_y}, {SelectionX::at(z.end_x), z.end_y}};
            }
          }
        }
        return {c, c};
      };
      auto [a_start, a_end] = zone_of(first);
      auto [c_start, c_end] = zone_of(second);
      // The selection must cover both zones whole, so it runs from the start of the earlier one to
      // the end of the later one, whichever of them holds the anchor.
      const bool anchor_first = std::pair(a_start.y, a_start.x) <= std::pair(c_start.y, c_start.x);
      first = anchor_first ? a_start : c_start;
      second = anchor_first ? c_end : a_end;
      break;
    }
    case config::SelectionMode::Cell:
    case config::SelectionMode::Word:
    case config::SelectionMode::Block:
      break;
  }
  post_selection({{first, second}, m.selection_mode == config::SelectionMode::Block});
  keep_cursor_visible(s);
}

// Index must be below results.size(), or at() throws. The end column is exclusive, so a match over
// columns 4 to 9 puts the anchor on 4 and the cursor on 8. Setting the anchor lets later cursor
// moves extend the match. The range is posted directly, not through select_to_cursor, so line or
// zone mode does not widen it.
void CopyOverlayPane::activate_match(LineState& s, std::size_t index) const {
  const mux::SearchResult& r = mode_.results.at(index);
  s.result_pos = index;
  mode_.cursor.x = r.end_x > 0 ? r.end_x - 1 : 0;
  mode_.cursor.y = r.end_y;
  mode_.start = SelectionCoordinate{SelectionX::at(r.start_x), r.start_y};
  post_selection({{*mode_.start, {SelectionX::at(mode_.cursor.x), mode_.cursor.y}},
                  mode_.selection_mode == config::SelectionMode::Block});
  keep_cursor_visible(s);
}

// Searches the cursor's row alone. Columns of cells holding exactly the target character are
// listed nearest first for the direction, and the first one strictly beyond the cursor wins; if
// there is none, cursor and selection stay as they are.
void CopyOverlayPane::perform_jump(LineState& s, char32_t target, bool forward, bool prev_char,
                                   bool repeat) const {
  const auto line = line_at(*delegate(), mode_.cursor.y);
  if (!line) return;
  std::vector<std::size_t> columns;
  for (const auto& cell : line->visible_cells()) {
    const auto chars = utf8::decode_lossy(cell.str());
    if (chars.size() == 1 && chars.front() == target) columns.push_back(cell.cell_index());
  }
  if (!forward) std::reverse(columns.begin(), columns.end());
  std::size_t from = mode_.cursor.x;
  // After a jump that stops short of its target the cursor is one cell before it, so a repeat must
  // start from the target itself or it would find the same one again. With targets at 5 and 9, a
  // forward jump from 0 lands on 4; the repeat starts at 5, finds 9 and lands on 8.
  if (repeat && prev_char) {
    if (forward) {
      from += 1;
    } else if (from > 0) {
      from -= 1;
    }
  }
  for (std::size_t column : columns) {
    const bool beyond = forward ? column > from : column < from;
    if (!beyond) continue;
    if (prev_char) column = forward ? (column > 0 ? column - 1 : 0) : column + 1;
    mode_.cursor.x = column;
    select_to_cursor(s);
    return;
  }
}

void CopyOverlayPane::perform_op(LineState& s, const config::CopyModeAssignment& op) const {
  CopyModeState& m = mode_;
  const mux::RenderableDimensions dims = delegate()->get_dimensions();
  const mux::StableRowIndex top = s.viewport_top.value_or(dims.physical_top);
  const auto viewport_rows = static_cast<mux::StableRowIndex>(dims.viewport_rows);
  // Part pages are cut toward zero: half of 25 rows moves 12. NaN counts as no move, and the limit
  // of half the 64-bit range keeps both the cast and the addition to the cursor row from
  // overflowing before select_to_cursor clamps the result.
  auto move_by_page = [&](double pages) {
    const double rows = static_cast<double>(dims.viewport_rows) * pages;
    constexpr double kMax = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2);
    const double clamped = std::isnan(rows) ? 0.0 : std::clamp(std::trunc(rows), -kMax, kMax);
    m.cursor.y += static_cast<mux::StableRowIndex>(clamped);
    select_to_cursor(s);
  };
  // Column of the first or last non-blank cell in the cursor's row; a blank or unavailable row
  // gives 0.
  auto line_content_column = [&](bool first) -> std::size_t {
    const auto line = line_at(*delegate(), m.cursor.y);
    if (!line) return 0;
    std::optional<std::size_t> found;
    for (const auto& cell : line->visible_cells()) {
      if (is_blank_text(cell.str())) continue;
      if (first) return cell.cell_index();
      found = cell.cell_index();
    }
    return found.value_or(0);
  };
  auto zone_move = [&](bool forward, std::optional<cell::SemanticType> type) {
    auto zones = delegate()->get_semantic_zones();
    if (!zones) return;
    // zone_position counts zones that start before the cursor and stops at the first that does
    // not, so it needs them in order of start.
    std::sort(zones->begin(), zones->end(), [](const auto& a, const auto& b) {
      return std::pair(a.start_y, a.start_x) < std::pair(b.start_y, b.start_x);
    });
    const std::size_t i = zone_position(*zones, m.cursor.x, m.cursor.y);
    auto fits = [&](const term::SemanticZone& z) { return !type || z.semantic_type == *type; };
    std::optional<std::size_t> found;
    if (forward) {
      for (std::size_t j = i + 1; j < zones->size(); ++j) {
        if (fits((*zones)[j])) {
          found = j;
          break;
        }
      }
    } else {
      // The test comes before the decrement, so j runs from i - 1 down to 0 and i = 0 finds
      // nothing. From inside a zone, i is already past that zone, so moving backward first goes to
      // its own start.
      for (std::size_t j = i; j-- > 0;) {
        if (fits((*zones)[j])) {
          found = j;
          break;
        }
      }
    }
    if (!found) return;
    m.cursor.x = (*zones)[*found].start_x;
    m.cursor.y = (*zones)[*found].start_y;
    select_to_cursor(s);
  };
  const std::size_t count = m.results.size();

  switch (op.kind()) {
    case Op::MoveLeft:
      if (m.cursor.x > 0) --m.cursor.x;
      return select_to_cursor(s);
    case Op::MoveRight:
      ++m.cursor.x;
      return select_to_cursor(s);
    case Op::MoveUp:
      --m.cursor.y;
      return select_to_cursor(s);
    case Op::MoveDown:
      ++m.cursor.y;
      return select_to_cursor(s);
    case Op::MoveToStartOfLine:
      m.cursor.x = 0;
      return select_to_cursor(s);
    case Op::MoveToStartOfNextLine:
      m.cursor.x = 0;
      ++m.cursor.y;
      return select_to_cursor(s);
    case Op::MoveToStartOfLineContent:
      m.cursor.x = line_content_column(true);
      return select_to_cursor(s);
    case Op::MoveToEndOfLineContent:
      m.cursor.x = line_content_column(false);
      return select_to_cursor(s);
    case Op::MoveToViewportTop:
      // An offset of exactly one gap lies just outside the margin of keep_cursor_visible, so this
      // move does not scroll the viewport. The same holds for the bottom: top 100, 24 rows and gap
      // 5 give row 119, with 5 rows left.
      m.cursor.y = top + gap_of(dims);
      return select_to_cursor(s);
    case Op::MoveToViewportBottom:
      m.cursor.y = top + viewport_rows - gap_of(dims);
      return select_to_cursor(s);
    case Op::MoveToViewportMiddle:
      m.cursor.y = top + viewport_rows / 2;
      return select_to_cursor(s);
    case Op::MoveToScrollbackTop:
      // Row 0 may have left the scrollback; the clamp in select_to_cursor raises it to the oldest
      // row held.
      m.cursor.y = 0;
      return select_to_cursor(s);
    case Op::MoveToScrollbackBottom:
      // Out of range on purpose: the clamp in select_to_cursor brings it down to the last row.
      m.cursor.y = std::numeric_limits<mux::StableRowIndex>::max();
      return select_to_cursor(s);
    case Op::MoveByPage:
      return move_by_page(op.pages()->value());
    case Op::PageUp:
      return move_by_page(-1.0);
    case Op::PageDown:
      return move_by_page(1.0);
    case Op::MoveForwardWord:
      return move_forward_word(s);
    case Op::MoveBackwardWord:
      return move_backward_word(s);
    case Op::MoveForwardWordEnd:
      return move_forward_word_end(s);

    case Op::SetSelectionMode: {
      const std::optional<config::SelectionMode> mode = *op.selection_mode();
      // The missing anchor is tested first because m.selection_mode outlives a cleared selection:
      // asking for the same mode again must start a new one. With an anchor, another mode keeps it
      // and reshapes the selection, while the same mode, or none, clears it.
      if (mode && !m.start) {
        m.start = SelectionCoordinate{SelectionX::at(m.cursor.x), m.cursor.y};
        m.selection_mode = *mode;
        return select_to_cursor(s);
      }
      if (mode && *mode != m.selection_mode) {
        m.selection_mode = *mode;
        return select_to_cursor(s);
      }
      m.start.reset();
      return clear_selection();
    }
    case Op::ClearSelectionMode:
      m.start.reset();
      return clear_selection();
    case Op::MoveToSelectionOtherEnd:
      if (!m.start) return;
      {
        // Anchor and cursor trade places, so the selection covers the same cells but the next move
        // changes its other end. An anchor without a cell counts as column 0.
        const SelectionCoordinate anchor = *m.start;
        m.start = SelectionCoordinate{SelectionX::at(m.cursor.x), m.cursor.y};
        m.cursor.x = anchor.x.cell.value_or(0);
        m.cursor.y = anchor.y;
      }
      return select_to_cursor(s);
    case Op::MoveToSelectionOtherEndHoriz:
      if (!m.start) return;
      // In a block only the columns are swapped, so the cursor crosses to the other corner of its
      // row: anchor (2, 10) and cursor (7, 14) become (7, 10) and (2, 14).
      if (m.selection_mode == config::SelectionMode::Block) {
        const std::size_t anchor_x = m.start->x.cell.value_or(0);
        m.start->x = SelectionX::at(m.cursor.x);
        m.cursor.x = anchor_x;
      } else {
        const SelectionCoordinate anchor = *m.start;
        m.start = SelectionCoordinate{SelectionX::at(m.cursor.x), m.cursor.y};
        m.cursor.x = anchor.x.cell.value_or(0);
        m.cursor.y = anchor.y;
      }
      return select_to_cursor(s);

    case Op::NextMatch:
      // Single match steps wrap around the list: with 3 results this one goes from index 0 to 2,
      // and PriorMatch from 2 to 0. Testing count first also keeps count - 1 from wrapping on an
      // empty list.
      if (!s.result_pos || count == 0) return;
      return activate_match(s, *s.result_pos == 0 ? count - 1 : *s.result_pos - 1);
    case Op::PriorMatch:
      if (!s.result_pos || count == 0) return;
      return activate_match(s, *s.result_pos + 1 >= count ? 0 : *s.result_pos + 1);
    case Op::PriorMatchPage:
    case Op::NextMatchPage: {
      if (!s.result_pos || count == 0) return;
      const bool prior = op.kind() == Op::PriorMatchPage;
      for (std::size_t i = 0; i < count; ++i) {
        const mux::StableRowIndex y = m.results[i].start_y;
        const bool hit = prior ? y >= top + viewport_rows : (y > top - viewport_rows && y < top);
        if (hit) return activate_match(s, i);
      }
      if (prior) return activate_match(s, std::min(*s.result_pos, count - 1));
      return activate_match(s, *s.result_pos == 0 ? 0 : *s.result_pos - 1);
    }
    case Op::CycleMatchType: {
      using K = mux::Pattern::Kind;
      switch (s.pattern_kind) {
        case K::CaseSensitiveString: s.pattern_kind = K::CaseInSensitiveString; break;
        case K::CaseInSensitiveString: s.pattern_kind = K::CaseSmartString; break;
        case K::CaseSmartString: s.pattern_kind = K::Regex; break;
        case K::Regex: s.pattern_kind = K::CaseSensitiveString; break;
      }
      // The text is unchanged but may match differently under the new kind, so a search is
      // scheduled just as after typing.
      return schedule_search_after_typing(s);
    }
    case Op::ClearPattern:
      s.pattern.clear();
      // The edit position must not outlive the text it points into.
      m.edit_pos = 0;
      return restart_search(s);
    case Op::EditPattern:
      // This flag makes key_down edit the pattern and get_cursor_position report the status bar,
      // so it has to change together with the key table; AcceptPattern undoes both.
      s.editing_pattern = true;
      host_->switch_key_table(pane_id(), true);
      host_->invalidate();
      return;
    case Op::AcceptPattern:
      s.editing_pattern = false;
      host_->switch_key_table(pane_id(), false);
      host_->invalidate();
      return;
    case Op::Close:
      host_->close_overlay(pane_id(), static_cast<const mux::Pane*>(this));
      return;

    case Op::MoveBackwardSemanticZone:
      return zone_move(false, std::nullopt);
    case Op::MoveForwardSemanticZone:
      return zone_move(true, std::nullopt);
    case Op::MoveBackwardZoneOfType:
      return zone_move(false, *op.zone_type());
    case Op::MoveForwardZoneOfType:
      return zone_move(true, *op.zone_type());

    case Op::JumpForward:
    case Op::JumpBackward:
      // Nothing moves yet. perform_assignment blocks all assignments while this is set, and
      // key_down takes the next key as the target.
      m.pending_jump = PendingJump{op.kind() == Op::JumpForward, op.jump_args()->prev_char};
      return;
    case Op::JumpAgain:
    case Op::JumpReverse:
      // The reversed direction applies to this jump alone: last_jump is not rewritten, so a later
      // JumpAgain still goes the original way.
      if (!m.last_jump) return;
      return perform_jump(s, m.last_jump->target,
                          op.kind() == Op::JumpAgain ? m.last_jump->forward : !m.last_jump->forward,
                          m.last_jump->prev_char, true);
  }
}

}  // namespace gui::copy_mode
