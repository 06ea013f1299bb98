// The default behaviours of the Pane interface (logical lines, search) and
// the pane id counter.

#include "mux/pane/pane.h"

#include "mux/pane/output-batch.h"

#include <algorithm>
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

namespace {

// The rows of `range` that the rules still have to see: from the first row
// not scanned since it changed to the last one, widened to an edge of the
// range where a logical line crosses it, since a changed row beyond the edge
// has that whole line scanned again. None when nothing is left. Asked on
// every frame, so it reads the rows' flags and only the rows at the edges to
// their end, where the pass over logical lines reads every row.
std::optional<RowRange> rows_to_scan(const Pane& pane, RowRange range) {
  // A pane that shows no rows here goes through the full pass.
  std::optional<RowRange> rows = range;
  // Stable rows start at 0: the first row has none before it.
  const StableRowIndex from = std::max<StableRowIndex>(range.start - 1, 0);
  pane.with_lines_mut({from, range.end}, [&](StableRowIndex first, std::span<surface::Line*> lines) {
    bool crosses_top = false;
    if (first < range.start && !lines.empty()) {
      crosses_top = lines.front()->last_cell_was_wrapped();
      lines = lines.subspan(1);
      ++first;
    }
    if (lines.empty()) return;
    const StableRowIndex last = first + static_cast<StableRowIndex>(lines.size()) - 1;
    std::optional<StableRowIndex> low, high;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i]->bits().contains(surface::LineBits::SCANNED_IMPLICIT_HYPERLINKS)) continue;
      const StableRowIndex row = first + static_cast<StableRowIndex>(i);
      if (!low) low = row;
      high = row;
    }
    if (crosses_top) {
      low = first;
      if (!high) high = first;
    }
    if (lines.back()->last_cell_was_wrapped()) {
      high = last;
      if (!low) low = last;
    }
    rows = low ? std::optional<RowRange>(RowRange{*low, *high + 1}) : std::nullopt;
  });
  return rows;
}

}  // namespace

void Pane::apply_hyperlinks(RowRange range, std::span<const surface::Rule> rules,
                            surface::LinkFreeTexts* link_free) const {
  if (rules.empty()) return;
  const std::optional<RowRange> rows = rows_to_scan(*this, range);
  if (!rows) return;
  if (link_free) link_free->use_rules(rules);
  for_each_logical_line_in_range_mut(*rows, [&](RowRange, std::span<surface::Line*> lines) {
    surface::Line::apply_link_rules(rules, lines, link_free);
    return true;
  });
}

std::unique_ptr<OutputBatch> Pane::begin_output() const {
  return std::make_unique<CollectedOutputBatch>(
      [this](std::vector<escape_parser::Action> actions) { perform_actions(std::move(actions)); });
}

bool Pane::password_input() const {
  const dynamic_value::Value meta = get_metadata();
  const auto* object = meta.as_object();
  if (object == nullptr) return false;
  const dynamic_value::Value* v = object->get_by_str("password_input");
  const bool* flag = v ? v->as_bool() : nullptr;
  return flag != nullptr && *flag;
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
