#include "term/screen/rewrap-rows.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace term::screen_detail {

namespace {

using surface::Cluster;
using surface::ClusterList;
using surface::ClusterRef;
using surface::ClusteredLine;
using surface::Line;

constexpr std::size_t kMaxRunWidth = std::numeric_limits<std::uint16_t>::max();

const ClusteredLine& clustered(const Line& line) { return std::get<ClusteredLine>(line.storage()); }

// Appends `width` one-column cells with `attrs`, merging into the last run
// exactly as appending them one by one does.
void push_run(std::vector<Cluster>& runs, std::size_t width, const cell::CellAttributes& attrs) {
  if (width == 0) return;
  if (!runs.empty() && runs.back().attrs == attrs) {
    const std::size_t room = kMaxRunWidth - runs.back().cell_width;
    const std::size_t take = std::min(room, width);
    runs.back().cell_width = static_cast<std::uint16_t>(runs.back().cell_width + take);
    width -= take;
  }
  while (width > 0) {
    const std::size_t take = std::min(kMaxRunWidth, width);
    runs.push_back(Cluster{static_cast<std::uint16_t>(take), attrs});
    width -= take;
  }
}

// Sets or clears the wrapped mark of the last (one-column) cell.
void mark_last_cell(std::vector<Cluster>& runs, bool wrapped) {
  if (runs.empty()) return;
  Cluster& last = runs.back();
  cell::CellAttributes attrs = last.attrs;
  attrs.set_wrapped(wrapped);
  if (last.cell_width <= 1) {
    last.attrs = std::move(attrs);
  } else {
    last.cell_width = static_cast<std::uint16_t>(last.cell_width - 1);
    runs.push_back(Cluster{1, std::move(attrs)});
  }
}

Line make_row(std::string_view text, std::vector<Cluster> runs, std::uint64_t seqno,
              surface::LineBits bits) {
  const auto len = static_cast<std::uint32_t>(text.size());
  const std::uint8_t last_width = text.empty() ? 0 : 1;
  return Line::from_parts(
      ClusteredLine::from_parts(text, nullptr, std::move(runs), len, last_width), {}, seqno, bits);
}

// Eight bytes at a time: a byte below 0x20 borrows into its top bit when
// 0x20 is subtracted, 0x7f carries into it when 1 is added, and bytes from
// 0x80 have it set already. A borrow or carry only ever starts at a byte
// that is out of range itself, so nothing in range is reported.
bool is_printable_ascii(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kTops = 0x8080808080808080ull;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (((word - 0x20 * kOnes) | (word + kOnes) | word) & kTops) return false;
  }
  for (; i < text.size(); ++i) {
    if (text[i] < 0x20 || text[i] > 0x7e) return false;
  }
  return true;
}

}  // namespace

bool is_plain_ascii_row(const Line& line) {
  const auto* row = std::get_if<ClusteredLine>(&line.storage());
  if (row == nullptr || row->is_double_wide() != nullptr || row->last_cell_width() > 1) {
    return false;
  }
  const std::string_view text = row->text();
  if (text.size() != row->len() || !is_printable_ascii(text)) return false;
  std::size_t covered = 0;
  for (const ClusterRef run : row->clusters()) {
    if (run.cell_width == 0) return false;
    covered += run.cell_width;
  }
  return covered == text.size();
}

bool row_ends_wrapped(const Line& line, bool plain) {
  if (!plain) return line.last_cell_was_wrapped();
  const ClusterList runs = clustered(line).clusters();
  return !runs.empty() && runs.back().attrs.wrapped();
}

Line join_rows_by_cells(std::span<GatheredRow> rows, std::uint64_t seqno) {
  const bool ends_wrapped = row_ends_wrapped(rows.back().line, rows.back().plain);
  Line logical = std::move(rows.front().line);
  logical.update_seqno(seqno);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    logical.set_last_cell_was_wrapped(false, seqno);
    logical.append_line(std::move(rows[i].line), seqno);
  }
  if (ends_wrapped) logical.set_last_cell_was_wrapped(false, seqno);
  return logical;
}

namespace {

// A logical line joined from plain rows, before it becomes a line.
struct JoinedText {
  std::string text;
  std::vector<Cluster> runs;
  std::uint64_t seqno = 0;
  surface::LineBits bits;

  Line to_line() const { return make_row(text, runs, seqno, bits); }
};

// The run-by-run join of two or more plain rows.
JoinedText join_plain(std::span<GatheredRow> rows, std::uint64_t seqno) {
  JoinedText joined;
  std::size_t total = 0;
  for (const GatheredRow& row : rows) total += row.line.len();
  joined.text.reserve(total);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ClusteredLine& row = clustered(rows[i].line);
    if (i > 0) mark_last_cell(joined.runs, false);
    joined.text.append(row.text());
    if (i == 0) {
      joined.runs = row.clusters().to_vector();
    } else {
      for (const ClusterRef run : row.clusters()) push_run(joined.runs, run.cell_width, run.attrs);
    }
  }
  if (!joined.runs.empty() && joined.runs.back().attrs.wrapped()) {
    mark_last_cell(joined.runs, false);
  }
  const Line& first = rows.front().line;
  joined.seqno = std::max(first.seqno(), seqno);
  joined.bits = first.bits();
  return joined;
}

// The run-by-run split of plain text. `emit` takes a function that makes
// each new row, in order; a text of spaces only stays whole (`whole`).
template <class Emit, class Whole>
void split_plain(std::string_view text, ClusterList runs, std::size_t width,
                 std::uint64_t seqno, Emit&& emit, Whole&& whole) {
  const std::size_t last_text = text.find_last_not_of(' ');
  if (last_text == std::string_view::npos) {
    emit(whole);
    return;
  }
  const std::size_t kept = last_text + 1;
  std::size_t run = 0;
  std::size_t run_used = 0;  // columns of runs[run] given to earlier pieces
  std::vector<Cluster> piece_runs;
  for (std::size_t start = 0; start < kept; start += width) {
    const std::size_t end = std::min(kept, start + width);
    piece_runs.clear();
    surface::LineBits bits;
    for (std::size_t column = start; column < end;) {
      while (runs[run].cell_width == run_used) {
        ++run;
        run_used = 0;
      }
      const std::size_t take = std::min(end - column, runs[run].cell_width - run_used);
      push_run(piece_runs, take, runs[run].attrs);
      if (runs[run].attrs.hyperlink()) bits.set(surface::LineBits::HAS_HYPERLINK);
      run_used += take;
      column += take;
    }
    if (end < kept) mark_last_cell(piece_runs, true);
    emit([&] { return make_row(text.substr(start, end - start), piece_runs, seqno, bits); });
  }
}

bool all_plain(std::span<const GatheredRow> rows) {
  return std::all_of(rows.begin(), rows.end(), [](const GatheredRow& row) { return row.plain; });
}

}  // namespace

Line join_rows(std::span<GatheredRow> rows, std::uint64_t seqno) {
  if (rows.size() < 2 || !all_plain(rows)) return join_rows_by_cells(rows, seqno);
  return join_plain(rows, seqno).to_line();
}

std::vector<Line> split_row_by_cells(Line line, std::size_t width, std::uint64_t seqno) {
  return std::move(line).wrap_to_width(width, seqno);
}

std::vector<Line> split_row(Line line, bool plain, std::size_t width, std::uint64_t seqno) {
  if (!plain || width == 0) return split_row_by_cells(std::move(line), width, seqno);
  std::vector<Line> out;
  const ClusteredLine& row = clustered(line);
  split_plain(
      row.text(), row.clusters(), width, seqno, [&](auto&& make) { out.push_back(make()); },
      [&] { return std::move(line); });
  return out;
}

void rewrap_logical_line(std::span<GatheredRow> rows, std::size_t width, std::uint64_t seqno,
                         LineRing& out) {
  const auto emit = [&](auto&& make) { out.emplace_back_with(make); };
  const bool plain = all_plain(rows);
  if (plain && rows.size() >= 2 && width > 0) {
    const JoinedText joined = join_plain(rows, seqno);
    if (joined.text.size() > width) {
      split_plain(joined.text, joined.runs, width, seqno, emit, [&] { return joined.to_line(); });
    } else {
      out.emplace_back_with([&] { return joined.to_line(); });
    }
    return;
  }
  Line logical = join_rows_by_cells(rows, seqno);
  if (logical.len() <= width) {
    out.push_back(std::move(logical));
  } else if (!plain || width == 0) {
    for (Line& piece : split_row_by_cells(std::move(logical), width, seqno)) {
      out.push_back(std::move(piece));
    }
  } else {
    const ClusteredLine& row = clustered(logical);
    split_plain(row.text(), row.clusters(), width, seqno, emit, [&] { return std::move(logical); });
  }
}

}  // namespace term::screen_detail
