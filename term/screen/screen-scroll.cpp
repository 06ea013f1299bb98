// Scrolling a region of the screen up or down, with and without left and
// right margins.

#include <algorithm>
#include <span>
#include <variant>
#include <vector>

#include "logging/log.h"
#include "term/screen/screen-internal.h"
#include "term/screen/screen.h"

namespace term {

namespace {

using screen_detail::kLogTarget;

bool debug_logging() { return logging::detail::wanted(logging::Level::Debug, kLogTarget); }

// The same as comparing with CellAttributes::blank(), which is a default
// record, without the call: a line feed asks this each time.
bool is_default_blank(const cell::CellAttributes& attrs) { return attrs == cell::CellAttributes(); }

}  // namespace

void Screen::scroll_up(VisibleRowRange region, std::size_t n, std::uint64_t seqno,
                       const cell::CellAttributes& blank, bool bidi_enabled,
                       bidi::ParagraphDirectionHint bidi_hint) {
  const PhysRowRange phys = phys_range(region);
  n = std::min(n, phys.size());
  if (debug_logging()) {
    logging::debug(kLogTarget, "scroll_up {} num_rows={} phys_scroll={}", region, n, phys);
  }

  const bool from_top = region.start <= 0;
  const bool into_scrollback = from_top && allow_scrollback_;
  const auto rows = static_cast<VisibleRowIndex>(physical_rows_);
  const bool to_bottom = region.end >= rows;

  std::size_t lines_to_remove = 0;
  std::size_t removal_point = 0;
  if (into_scrollback) {
    const std::size_t limit = physical_rows_ + scrollback_limit();
    const std::size_t wanted = lines_.size() + n;
    lines_to_remove = wanted > limit ? wanted - limit : 0;
  } else {
    for (std::size_t i = phys.start; i < phys.end; ++i) lines_[i].update_seqno(seqno);
    lines_to_remove = n;
    removal_point = from_top ? 0 : phys.start;
  }

  if (from_top) {
    // The lines about to leave the screen take their compact form now, so
    // that a long scrollback stays small.
    const std::size_t top = first_visible_phys_row();
    const std::size_t end = std::min(top + std::min(n, physical_rows_), lines_.size());
    for (std::size_t i = top; i < end; ++i) lines_[i].compress_for_scrollback();
  }

  const bool default_blank = blank == cell::CellAttributes::blank();
  const std::size_t recycled = std::min(lines_to_remove, n);
  for (std::size_t k = 0; k < recycled; ++k) {
    const std::size_t target = to_bottom ? lines_.size() - 1 : phys.end - 1;
    surface::Line& line = lines_.move_line(removal_point, target);
    if (default_blank) {
      renew_blank_line(line, seqno, bidi_enabled, bidi_hint);
    } else {
      line.resize_and_clear(physical_cols_, seqno, blank);
      apply_bidi_settings(line, bidi_enabled, bidi_hint);
      line.update_seqno(seqno);
    }
  }

  if (lines_to_remove > n) {
    const std::size_t surplus = lines_to_remove - n;
    if (removal_point == 0) {
      lines_.drop_front(surplus);
    } else {
      for (std::size_t k = 0; k < surplus; ++k) lines_.remove(removal_point);
    }
  }

  if (into_scrollback) stable_row_index_offset_ += lines_to_remove;

  const std::size_t fresh = n - recycled;
  for (std::size_t k = 0; k < fresh; ++k) {
    surface::Line line = blank_line(blank, seqno, bidi_enabled, bidi_hint);
    if (to_bottom) {
      lines_.push_back(std::move(line));
    } else {
      lines_.insert(phys.end, std::move(line));
    }
  }

  if (lines_to_remove > n || (fresh > 0 && !to_bottom)) {
    const PhysRowRange below = phys_range({region.end, rows});
    for (std::size_t i = below.start; i < std::min(below.end, lines_.size()); ++i) {
      lines_[i].update_seqno(seqno);
    }
  }
}

void Screen::scroll_up_within_margins(VisibleRowRange region, ColumnRange margins, std::size_t n,
                                      std::uint64_t seqno, const cell::CellAttributes& blank,
                                      bool bidi_enabled, bidi::ParagraphDirectionHint bidi_hint) {
  if (scrolls_top_line_into_full_scrollback(region, margins, n, blank)) {
    push_top_line_into_full_scrollback(seqno, bidi_enabled, bidi_hint);
    return;
  }
  if (debug_logging()) {
    logging::debug(kLogTarget, "scroll_up_within_margins region:{} margins:{} rows={}", region,
                   margins, n);
  }
  if (margins.start == 0 && margins.end == physical_cols_) {
    scroll_up(region, n, seqno, blank, bidi_enabled, bidi_hint);
    return;
  }
  const PhysRowRange phys = phys_range(region);
  n = std::min(n, phys.size());
  for (std::size_t r = phys.start; r + n < phys.end; ++r) {
    copy_margin_cells(r + n, r, margins, blank, seqno);
  }
  for (std::size_t r = phys.end - n; r < phys.end; ++r)
    blank_margin_cells(r, margins, blank, seqno);
}

bool Screen::scrolls_top_line_into_full_scrollback(VisibleRowRange region, ColumnRange margins,
                                                   std::size_t n,
                                                   const cell::CellAttributes& blank) const {
  return n == 1 && allow_scrollback_ && region.start == 0 &&
         region.end == static_cast<VisibleRowIndex>(physical_rows_) && margins.start == 0 &&
         margins.end == physical_cols_ && lines_.size() == physical_rows_ + scrollback_limit() &&
         is_default_blank(blank) && !debug_logging();
}

// What scroll_up does in that case: no line is dropped beyond the recycled
// one, so no other line changes its sequence number.
void Screen::push_top_line_into_full_scrollback(std::uint64_t seqno, bool bidi_enabled,
                                                bidi::ParagraphDirectionHint bidi_hint) {
  const std::size_t top = first_visible_phys_row();
  surface::Line& line = lines_.move_line(0, lines_.size() - 1);
  // The line entering the scrollback is one row up now; without any
  // scrollback it is the recycled line itself, and needs no compact form.
  surface::Line* entering = top > 0 ? &lines_[top - 1] : nullptr;
  // The recycled line may take the room the entering one does not need
  // before that gives it back.
  renew_blank_line(line, seqno, bidi_enabled, bidi_hint, entering);
  if (entering) entering->compress_for_scrollback();
  ++stable_row_index_offset_;
}

void Screen::renew_blank_line(surface::Line& line, std::uint64_t seqno, bool bidi_enabled,
                              bidi::ParagraphDirectionHint bidi_hint,
                              surface::Line* entering) const {
  line.reset_to_new(seqno, entering);
  apply_bidi_settings(line, bidi_enabled, bidi_hint);
  line.update_seqno(seqno);
}

void Screen::scroll_down(VisibleRowRange region, std::size_t n, std::uint64_t seqno,
                         const cell::CellAttributes& blank, bool bidi_enabled,
                         bidi::ParagraphDirectionHint bidi_hint) {
  if (debug_logging()) logging::debug(kLogTarget, "scroll_down {} {}", region, n);
  const PhysRowRange phys = phys_range(region);
  n = std::min(n, phys.size());
  for (std::size_t i = phys.start; i + n < phys.end; ++i) lines_[i].update_seqno(seqno);
  for (std::size_t k = 0; k < n; ++k) lines_.remove(phys.end - n);
  for (std::size_t k = 0; k < n; ++k) {
    lines_.insert(phys.start, blank_line(blank, seqno, bidi_enabled, bidi_hint));
  }
}

void Screen::scroll_down_within_margins(VisibleRowRange region, ColumnRange margins, std::size_t n,
                                        std::uint64_t seqno, const cell::CellAttributes& blank,
                                        bool bidi_enabled, bidi::ParagraphDirectionHint bidi_hint) {
  if (margins.start == 0 && margins.end == physical_cols_) {
    scroll_down(region, n, seqno, blank, bidi_enabled, bidi_hint);
    return;
  }
  const PhysRowRange phys = phys_range(region);
  n = std::min(n, phys.size());
  if (margins.empty()) {
    for (std::size_t r = phys.start; r < phys.start + n; ++r) lines_[r].update_seqno(seqno);
    return;
  }
  for (std::size_t r = phys.end; r > phys.start + n; --r) {
    copy_margin_cells(r - 1 - n, r - 1, margins, blank, seqno);
  }
  for (std::size_t r = phys.start; r < phys.start + n; ++r) {
    blank_margin_cells(r, margins, blank, seqno);
  }
}

// Row `to` takes copies of the cells of row `from` between the margins
// (those that exist); the rest of `to` up to the right margin is blanked.
void Screen::copy_margin_cells(PhysRowIndex from, PhysRowIndex to, ColumnRange margins,
                               const cell::CellAttributes& blank, std::uint64_t seqno) {
  const auto* plain = std::get_if<surface::VecStorage>(&lines_[from].storage());
  if (plain && !margins.empty()) {
    // A plain source, as every row becomes once it has taken cells: its
    // cells between the margins are copied as one range.
    const std::vector<cell::Cell>& cells = plain->cells;
    const std::size_t end = std::min(margins.end, cells.size());
    const std::size_t count = margins.start < end ? end - margins.start : 0;
    surface::Line& target = lines_[to];
    if (count > 0) {
      target.resize(std::max(target.len(), margins.start + count), seqno);
      const std::span<cell::Cell> into = target.cells_mut();
      std::copy(cells.begin() + static_cast<std::ptrdiff_t>(margins.start),
                cells.begin() + static_cast<std::ptrdiff_t>(end),
                into.begin() + static_cast<std::ptrdiff_t>(margins.start));
      target.invalidate_link_scan(seqno);
    }
    const std::size_t filled = margins.start + count;
    if (filled < margins.end) target.fill_range(filled, margins.end, cell::Cell(U' ', blank), seqno);
    target.update_seqno(seqno);
    return;
  }
  std::vector<cell::Cell> copied;
  if (!margins.empty()) {
    const surface::Line& source = lines_[from];
    if (margins.start < source.len()) {
      // The plain form gives the cells by column, continuation cells included.
      surface::Line plain = source.copy_columns(0, std::min(margins.end, source.len()));
      const std::span<cell::Cell> cells = plain.cells_mut();
      const std::size_t end = std::min(margins.end, cells.size());
      for (std::size_t x = margins.start; x < end; ++x) copied.push_back(std::move(cells[x]));
    }
  }
  surface::Line& target = lines_[to];
  if (!copied.empty()) {
    // Resizing (to the current length when that suffices) also clears the
    // zone cache, which writing through the cells does not.
    target.resize(std::max(target.len(), margins.start + copied.size()), seqno);
    const std::span<cell::Cell> cells = target.cells_mut();
    for (std::size_t i = 0; i < copied.size(); ++i) cells[margins.start + i] = std::move(copied[i]);
    target.invalidate_link_scan(seqno);
  }
  const std::size_t filled = margins.start + copied.size();
  if (filled < margins.end) target.fill_range(filled, margins.end, cell::Cell(U' ', blank), seqno);
  target.update_seqno(seqno);
}

void Screen::blank_margin_cells(PhysRowIndex index, ColumnRange margins,
                                const cell::CellAttributes& blank, std::uint64_t seqno) {
  surface::Line& target = lines_[index];
  target.update_seqno(seqno);
  const std::size_t end = std::min(margins.end, target.len());
  if (margins.start >= end) return;
  target.fill_range(margins.start, end, cell::Cell(U' ', blank), seqno);
}

}  // namespace term
