#pragma once

// Joining the rows of one logical line and splitting it again at a new
// width, as a re-wrap does for every line of the scrollback.
//
// The line operations work cell by cell, which makes a re-wrap of a long
// scrollback slow. Rows that are compressed and hold only printable ASCII
// with one cell per byte (nearly all scrollback) are joined and split here
// run by run instead, giving exactly the lines the cell-by-cell path gives;
// every other row takes the cell-by-cell path.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "surface/line/line.h"
#include "term/screen/line-ring.h"

namespace term::screen_detail {

// True for a compressed line whose text is printable ASCII, one cell per
// byte, with attribute runs that cover exactly its cells.
bool is_plain_ascii_row(const surface::Line& line);

// Whether the line's last cell carries the wrapped mark; `plain` is the
// caller's `is_plain_ascii_row` answer for it.
bool row_ends_wrapped(const surface::Line& line, bool plain);

// One row gathered for a logical line.
struct GatheredRow {
  surface::Line line;
  bool plain = false;
};

// Joins the rows (at least one; their lines are moved from) into one
// logical line: every row but the last ends wrapped; each wrapped mark is
// removed before the next row is appended, and the result never ends wrapped.
surface::Line join_rows(std::span<GatheredRow> rows, std::uint64_t seqno);

// Splits the line into rows of at most `width` columns (trailing spaces
// dropped; every row but the last marked wrapped). `plain` as above.
std::vector<surface::Line> split_row(surface::Line line, bool plain, std::size_t width,
                                     std::uint64_t seqno);

// Joins the rows of one logical line and appends it to `out`: whole when it
// fits in `width` columns, else split. Rows joined from plain rows are
// split without first becoming a line.
void rewrap_logical_line(std::span<GatheredRow> rows, std::size_t width, std::uint64_t seqno,
                         LineRing& out);

// The cell-by-cell forms, which the fast forms must match.
surface::Line join_rows_by_cells(std::span<GatheredRow> rows, std::uint64_t seqno);
std::vector<surface::Line> split_row_by_cells(surface::Line line, std::size_t width,
                                              std::uint64_t seqno);

}  // namespace term::screen_detail
