/*
 * Builds a screen's ring of lines, converts between visible, physical and stable row numbers, and
 * reads or edits rows through those conversions. A visible row is located by counting back from
 * the end of the ring, and adding stable_row_index_offset_ to a ring index gives a number that
 * survives lines dropping off the front. Edits stamp the touched line with the caller's sequence
 * number, and get_changed_stable_rows later finds changed rows by comparing those stamps.
 */
#include "term/screen/screen.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "errors/panic.h"

namespace term {

namespace {

// Reserving is a speed-up only; a huge configured scrollback grows the ring
// on demand instead of claiming all of its memory up front.
constexpr std::size_t kMaxReservedLines = 1u << 16;

}  // namespace

void apply_bidi_settings(surface::Line& line, bool bidi_enabled,
                         bidi::ParagraphDirectionHint bidi_hint) {
  using surface::LineBits;
  LineBits bits = line.bits();
  // All three flags are cleared first because a reused line may still carry old ones, and
  // LeftToRight sets nothing itself. The line's other bits pass through unchanged.
  bits.clear(LineBits::BIDI_ENABLED | LineBits::RTL | LineBits::AUTO_DETECT_DIRECTION);
  if (bidi_enabled) bits.set(LineBits::BIDI_ENABLED);
  switch (bidi_hint) {
    case bidi::ParagraphDirectionHint::LeftToRight:
      break;
    case bidi::ParagraphDirectionHint::RightToLeft:
      bits.set(LineBits::RTL);
      break;
    case bidi::ParagraphDirectionHint::AutoLeftToRight:
      bits.set(LineBits::AUTO_DETECT_DIRECTION);
      break;
    // Both Auto hints set the detection bit; RTL is what tells them apart.
    case bidi::ParagraphDirectionHint::AutoRightToLeft:
      bits.set(LineBits::AUTO_DETECT_DIRECTION | LineBits::RTL);
      break;
  }
  line.set_bits(bits);
}

Screen::Screen(const TerminalSize& size, const ScreenOptions& options, bool allow_scrollback,
               std::uint64_t seqno, bool bidi_enabled, bidi::ParagraphDirectionHint bidi_hint)
    : options_(options),
      physical_rows_(std::max<std::size_t>(1, size.rows)),
      physical_cols_(std::max<std::size_t>(1, size.cols)),
      dpi_(size.dpi),
      allow_scrollback_(allow_scrollback) {
  // Must follow the setting of options_ and allow_scrollback_, which scrollback_limit() reads.
  reserve_ring(physical_rows_);
  for (std::size_t i = 0; i < physical_rows_; ++i) {
    surface::Line line(seqno);
    apply_bidi_settings(line, bidi_enabled, bidi_hint);
    lines_.push_back(std::move(line));
  }
}

std::size_t Screen::scrollback_limit() const {
  return allow_scrollback_ ? options_.scrollback_lines : 0;
}

void Screen::reserve_ring(std::size_t rows) {
  const std::size_t scrollback = scrollback_limit();
  // Compared by subtraction, so that the test itself cannot overflow as rows + scrollback could.
  if (scrollback > std::numeric_limits<std::size_t>::max() - rows)
    errors::panic("capacity overflow");
  lines_.set_growth_limit(rows + scrollback);
  // The growth limit takes the full sum while the reservation is capped: 24 rows with 100000 lines
  // of scrollback give a limit of 100024 but reserve 65536.
  lines_.reserve(std::min(rows + scrollback, kMaxReservedLines));
}

surface::Line Screen::blank_line(const cell::CellAttributes& blank, std::uint64_t seqno,
                                 bool bidi_enabled, bidi::ParagraphDirectionHint bidi_hint) const {
  // Default attributes need no stored cells, so the line stays empty. Other attributes need a cell
  // in every column to carry them.
  surface::Line line =
      blank == cell::CellAttributes::blank()
          ? surface::Line(seqno)
          : surface::Line::with_width_and_cell(physical_cols_, cell::Cell(U' ', blank), seqno);
  apply_bidi_settings(line, bidi_enabled, bidi_hint);
  line.update_seqno(seqno);
  return line;
}

// ---- row conversions

PhysRowRange Screen::phys_range(VisibleRowRange range) const {
  return {phys_row(range.start), phys_row(range.end)};
}

StableRowIndex Screen::phys_to_stable_row_index(PhysRowIndex index) const {
  return static_cast<StableRowIndex>(index + stable_row_index_offset_);
}

// With an offset of 50 and 100 lines kept, stable rows 50 to 149 map to indices 0 to 99; anything
// outside gives nothing.
std::optional<PhysRowIndex> Screen::stable_row_to_phys(StableRowIndex stable) const {
  const auto offset = static_cast<StableRowIndex>(stable_row_index_offset_);
  if (stable < offset) return std::nullopt;
  const auto index = static_cast<std::size_t>(stable - offset);
  if (index >= lines_.size()) return std::nullopt;
  return index;
}

// Unlike phys_row, this does not clamp: row -1 names the line just above the screen.
StableRowIndex Screen::visible_row_to_stable_row(VisibleRowIndex row) const {
  return static_cast<StableRowIndex>(first_visible_phys_row() + stable_row_index_offset_) + row;
}

PhysRowRange Screen::stable_range(StableRowRange range) const {
  const std::size_t n = range.size();
  const std::size_t len = lines_.size();
  const auto first = stable_row_to_phys(range.start);
  if (!first) return {0, std::min(n, len)};
  // The end is exclusive, so the last row inside is looked up; the end itself may be one past the
  // newest line.
  const auto last = range.end > range.start ? stable_row_to_phys(range.end - 1) : first;
  // The range slides back to finish at the last line. With offset 50 and 100 lines, 140..160 has n
  // = 20 and becomes 79..100.
  if (!last) return {len > n + 1 ? len - 1 - n : 0, len};
  if (range.end <= range.start) return {*first, *first};
  return {*first, *last + 1};
}

// ---- line access

void Screen::out_of_bounds(PhysRowIndex index) const {
  errors::panicf("out of bounds access: line {} of {}", index, lines_.size());
}

std::vector<surface::Line> Screen::lines_in_phys_range(PhysRowRange range) const {
  std::vector<surface::Line> out;
  const std::size_t end = std::min(range.end, lines_.size());
  // Also keeps the subtraction below from wrapping when the range starts past the last line.
  if (range.start >= end) return out;
  out.reserve(end - range.start);
  for (std::size_t i = range.start; i < end; ++i) out.push_back(lines_[i].clone());
  return out;
}

std::vector<StableRowIndex> Screen::get_changed_stable_rows(StableRowRange range,
                                                            std::uint64_t since) const {
  std::vector<StableRowIndex> out;
  const PhysRowRange phys = stable_range(range);
  const std::size_t end = std::min(phys.end, lines_.size());
  for (std::size_t i = phys.start; i < end; ++i) {
    // A line stamped exactly `since` counts as already seen. stable_range may have shifted the
    // range, so the reported rows can lie outside the one requested.
    if (lines_[i].seqno() > since) out.push_back(phys_to_stable_row_index(i));
  }
  return out;
}

// ---- edits of one row

void Screen::clear_line(VisibleRowIndex row, ColumnRange columns, const cell::CellAttributes& blank,
                        std::uint64_t seqno, bool bidi_enabled,
                        bidi::ParagraphDirectionHint bidi_hint) {
  // A negative row is clamped to 0, but a row at or past physical_rows() panics.
  surface::Line& target = visible_line_mut(row);
  if (columns.start == 0) {
    apply_bidi_settings(target, bidi_enabled, bidi_hint);
    target.update_seqno(seqno);
  }
  // Tested only now, so an empty range at column 0 still renews the bidi flags and the sequence
  // number.
  if (columns.empty()) return;
  target.fill_range(columns.start, columns.end, cell::Cell(U' ', blank), seqno);
  // An erase through the last column leaves nothing for the row to wrap
  // with, nor any cell a wide character left past the edge.
  if (columns.end >= physical_cols_) {
    if (target.len() > physical_cols_) target.resize(physical_cols_, seqno);
    target.set_last_cell_was_wrapped(false, seqno);
  }
}

void Screen::insert_cell(std::size_t x, VisibleRowIndex row, std::size_t right_margin,
                         std::uint64_t seqno) {
  surface::Line& target = visible_line_mut(row);
  target.update_seqno(seqno);
  // A right margin of 0 names no column; the line's insert needs one.
  target.insert_cell(x, cell::Cell(), std::max<std::size_t>(1, right_margin), seqno);
  if (target.len() > physical_cols_) target.resize(physical_cols_, seqno);
}

void Screen::set_cell(std::size_t x, VisibleRowIndex row, const cell::Cell& c,
                      std::uint64_t seqno) {
  // The column is not checked against the screen width here, and the line is not cut back
  // afterwards as in insert_cell.
  visible_line_mut(row).set_cell(x, c, seqno);
}

void Screen::erase_scrollback() {
  if (lines_.size() <= physical_rows_) return;
  const std::size_t removed = lines_.size() - physical_rows_;
  lines_.drop_front(removed);
  // Raising the offset by the dropped count keeps stable numbers fixed: with offset 50, 100 lines
  // and 24 rows, 76 lines go, and the top visible line stays 126.
  if (allow_scrollback_) stable_row_index_offset_ += removed;
}

// ---- whole-screen passes

void Screen::mark_all_lines_dirty(std::uint64_t seqno) {
  for (std::size_t i = 0; i < lines_.size(); ++i) lines_[i].update_seqno(seqno);
}

std::vector<SemanticZone> Screen::semantic_zones() {
  std::vector<SemanticZone> zones;
  std::optional<SemanticZone> current;
  // `current` stays open across lines, so a run at columns 5 to 80 of row 10 and one of the same
  // type ending at 12 on row 11 form one zone from (10, 5) to (11, 12). A line without runs does
  // not end it.
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const StableRowIndex row = phys_to_stable_row_index(i);
    for (const surface::ZoneRange& run : lines_[i].semantic_zones()) {
      if (current && current->semantic_type == run.semantic_type) {
        current->end_y = row;
        current->end_x = run.range.end;
        continue;
      }
      if (current) zones.push_back(*current);
      current = SemanticZone{.start_y = row,
                             .start_x = run.range.start,
                             .end_y = row,
                             .end_x = run.range.end,
                             .semantic_type = run.semantic_type};
    }
  }
  // A zone is stored only when a different type follows, so the last one is still pending here.
  if (current) zones.push_back(*current);
  return zones;
}

}  // namespace term
