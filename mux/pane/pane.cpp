// The default behaviours of the Pane interface (logical lines, search) and
// the pane id counter.

#include "mux/pane/pane.h"

#include <atomic>

namespace mux {

namespace {
// Longer logical lines are cut, and never joined back.
constexpr std::size_t kMaxLogicalLineLen = 1024;
}  // namespace

std::vector<LogicalLine> Pane::get_logical_lines(RowRange range) const {
  auto [first, lines] = get_lines(range);
  if (lines.empty()) return {};

  // Back to the start of a wrapped run that begins before the range.
  std::size_t back_len = 0;
  while (first > 0) {
    auto [before_first, before] = get_lines({first - 1, first});
    if (before_first == first || before.empty()) break;
    const surface::Line& row = before.front();
    if (!row.last_cell_was_wrapped()) break;
    if (back_len + row.len() > kMaxLogicalLineLen) break;
    back_len += row.len();
    lines.insert(lines.begin(), std::move(before.front()));
    first = before_first;
  }

  // On past the end of a wrapped run that continues after the range.
  while (lines.back().last_cell_was_wrapped() && lines.back().len() <= kMaxLogicalLineLen) {
    StableRowIndex next = first + static_cast<StableRowIndex>(lines.size());
    auto [after_first, after] = get_lines({next, next + 1});
    if (after_first != next || after.empty()) break;
    lines.push_back(std::move(after.front()));
  }

  std::vector<LogicalLine> out;
  StableRowIndex row = first;
  for (surface::Line& line : lines) {
    if (!out.empty()) {
      LogicalLine& current = out.back();
      if (current.logical.last_cell_was_wrapped() && current.logical.len() <= kMaxLogicalLineLen) {
        SequenceNo seqno = std::max(current.logical.seqno(), line.seqno());
        current.logical.set_last_cell_was_wrapped(false, seqno);
        current.logical.append_line(line.clone(), seqno);
        current.physical_lines.push_back(std::move(line));
        ++row;
        continue;
      }
    }
    LogicalLine fresh;
    fresh.logical = line.clone();
    fresh.first_row = row;
    fresh.physical_lines.push_back(std::move(line));
    out.push_back(std::move(fresh));
    ++row;
  }
  return out;
}

void Pane::apply_hyperlinks(RowRange range, std::span<const surface::Rule> rules) const {
  for_each_logical_line_in_range_mut(range, [&](RowRange, std::span<surface::Line*> lines) {
    surface::Line::apply_link_rules(rules, lines);
    return true;
  });
}

errors::Result<> Pane::key_down(const input_types::KeyCode&, input_types::Modifiers) const {
  return errors::fail("this pane takes no keys");
}

executor::Task<errors::Result<std::vector<SearchResult>>> Pane::search(
    Pattern, RowRange, std::optional<std::uint32_t>) const {
  co_return std::vector<SearchResult>{};
}

}  // namespace mux

namespace mux {

PaneId alloc_pane_id() {
  static std::atomic<PaneId> next{0};
  return next.fetch_add(1);
}

}  // namespace mux
