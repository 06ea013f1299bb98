// Changing the size of a screen: trailing blank lines below the cursor go,
// the primary screen re-wraps its logical lines to the new width, and the
// cursor follows its text.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "logging/log.h"
#include "term/screen/rewrap-rows.h"
#include "term/screen/screen-internal.h"
#include "term/screen/screen.h"

namespace term {

namespace {

using screen_detail::kLogTarget;

}  // namespace

CursorPosition Screen::resize(const TerminalSize& size, const CursorPosition& cursor,
                              std::uint64_t seqno) {
  const std::size_t new_rows = std::max<std::size_t>(1, size.rows);
  const std::size_t new_cols = std::max<std::size_t>(1, size.cols);
  if (new_rows == physical_rows_ && new_cols == physical_cols_ && size.dpi == dpi_) return cursor;

  logging::debug(kLogTarget, "resize screen to {}x{} dpi={}", new_cols, new_rows, size.dpi);
  dpi_ = size.dpi;

  std::size_t cursor_phys = phys_row(cursor.y);
  std::size_t cursor_x = cursor.x;

  // Blank lines below the cursor would otherwise be pushed into the
  // scrollback or keep the cursor's line from moving up.
  const std::size_t rounds = lines_.size() > cursor_phys + 1 ? lines_.size() - cursor_phys - 1 : 0;
  for (std::size_t k = 0; k < rounds; ++k) {
    if (!lines_.back().is_all_spaces()) break;
    lines_.pop_back();
  }

  if (new_cols != physical_cols_) {
    if (allow_scrollback_) {
      cursor_phys = rewrap(new_rows, new_cols, seqno, cursor_phys, cursor_x);
    } else if (new_cols < physical_cols_) {
      for (std::size_t i = 0; i < lines_.size(); ++i) lines_[i].resize(new_cols, seqno);
    } else {
      for (std::size_t i = 0; i < lines_.size(); ++i) lines_[i].update_seqno(seqno);
    }
  }

  reserve_ring(new_rows);
  while (lines_.size() < new_rows) lines_.push_back(surface::Line(seqno));

  physical_rows_ = new_rows;
  physical_cols_ = new_cols;

  CursorPosition out = cursor;
  out.x = cursor_x;
  out.y = static_cast<VisibleRowIndex>(cursor_phys) + static_cast<VisibleRowIndex>(new_rows) -
          static_cast<VisibleRowIndex>(lines_.size());
  out.seqno = seqno;
  return out;
}

// Joins every run of wrapped rows into one logical line and splits it again
// at the new width. Returns the cursor's new physical row and updates its
// column.
std::size_t Screen::rewrap(std::size_t new_rows, std::size_t new_cols, std::uint64_t seqno,
                           PhysRowIndex cursor_phys, std::size_t& cursor_x) {
  using screen_detail::GatheredRow;
  const std::size_t old_count = lines_.size();

  // A first pass learns which rows are plain and where logical lines end,
  // and from that how many rows the re-wrap will make (wide cells that move
  // to the next row can add a few), so the new ring is allocated once.
  std::vector<std::uint8_t> row_kind(old_count);  // bit 0: plain, bit 1: ends wrapped
  std::size_t estimate = 0;
  std::size_t logical_len = 0;
  for (std::size_t index = 0; index < old_count; ++index) {
    const surface::Line& line = lines_[index];
    const bool plain = screen_detail::is_plain_ascii_row(line);
    const bool wrapped = screen_detail::row_ends_wrapped(line, plain);
    row_kind[index] = static_cast<std::uint8_t>((plain ? 1 : 0) | (wrapped ? 2 : 0));
    logical_len += line.len();
    if (!wrapped || index + 1 == old_count) {
      estimate += std::max<std::size_t>(1, (logical_len + new_cols - 1) / new_cols);
      logical_len = 0;
    }
  }
  LineRing rebuilt;
  rebuilt.reserve(estimate);

  std::size_t new_cursor_phys = cursor_phys;
  std::size_t new_cursor_x = cursor_x;
  std::vector<GatheredRow> gathered;  // the rows of the open logical line
  std::size_t gathered_len = 0;
  // The cursor's offset in cells from the start of the open logical line.
  bool cursor_in_line = false;
  std::size_t cursor_offset = 0;
  // A carriage return left the cursor at the start of a row the line
  // wrapped onto: it stays at the start of the row that holds that cell,
  // so that the next line feed goes on below the line, not beside it.
  bool cursor_at_row_start = false;

  const auto finish_logical = [&] {
    const std::size_t first_row = rebuilt.size();
    screen_detail::rewrap_logical_line(gathered, new_cols, seqno, rebuilt);
    gathered.clear();  // keeps its room for the next logical line
    gathered_len = 0;
    if (!cursor_in_line) return;
    cursor_in_line = false;
    const std::size_t offset = cursor_offset;
    std::size_t row_in_line = offset / new_cols;
    std::size_t column = offset % new_cols;
    // A cursor just past the end of a wrapped row stays at the end of that
    // row rather than moving to the start of the next one.
    if (cursor_at_row_start) {
      column = 0;
    } else if (column == 0 && row_in_line > 0) {
      row_in_line -= 1;
      column = new_cols;
    }
    new_cursor_phys = first_row + row_in_line;
    new_cursor_x = column;
  };

  for (std::size_t index = 0; index < old_count; ++index) {
    surface::Line& line = lines_.front();
    line.update_seqno(seqno);
    if (index == cursor_phys) {
      cursor_in_line = true;
      cursor_offset = gathered_len + cursor_x;
      cursor_at_row_start = cursor_x == 0 && gathered_len > 0;
    }
    const bool plain = (row_kind[index] & 1) != 0;
    const bool wrapped = (row_kind[index] & 2) != 0;
    gathered_len += line.len();
    gathered.emplace_back(std::move(line), plain);
    lines_.drop_front(1);
    if (!wrapped) finish_logical();
  }
  if (!gathered.empty()) finish_logical();

  // Narrowing adds rows; blank ones at the bottom need not push text out.
  // The cursor's row stays though blank: without it the cursor would land
  // on the row above, and output would go on over that row's text.
  const std::size_t limit = new_rows + scrollback_limit();
  while (rebuilt.size() > limit && rebuilt.size() > new_cursor_phys + 1 &&
         rebuilt.back().is_all_spaces()) {
    rebuilt.pop_back();
  }

  lines_ = std::move(rebuilt);
  // Rows the re-wrap made are in the form for writing; those above the
  // screen take the compact form of the scrollback again.
  const std::size_t above = lines_.size() > new_rows ? lines_.size() - new_rows : 0;
  for (std::size_t i = 0; i < above; ++i) lines_[i].compress_for_scrollback();
  cursor_x = new_cursor_x;
  return new_cursor_phys;
}

}  // namespace term
