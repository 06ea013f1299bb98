// LocalPane: logical lines and search over the current screen.

#include <chrono>

#include "mux/local/local-pane.h"
#include "mux/local/logical-scan.h"
#include "mux/local/pane-search.h"
#include "mux/pane/terminal-view.h"

namespace mux {
namespace {

// How long a search holds the terminal at a time. Between turns the
// output thread gets the terminal, so a long search never stalls the
// program's output for more than about this long.
constexpr std::chrono::microseconds kSearchTurn{1000};

}  // namespace

void LocalPane::for_each_logical_line_in_range_mut(
    RowRange range, const std::function<bool(RowRange, std::span<surface::Line*>)>& visit) const {
  std::lock_guard lock(terminal_mutex_);
  visit_terminal_logical_lines(*terminal_, range, visit);
}

executor::Task<errors::Result<std::vector<SearchResult>>> LocalPane::search(
    Pattern pattern, RowRange range, std::optional<std::uint32_t> limit) const {
  auto matcher = SearchMatcher::create(pattern);
  if (!matcher) co_return std::unexpected(std::move(matcher.error()));
  SearchCollector collector(*matcher, limit);
  search_in_turns({terminal_mutex_, output_waiting_, *terminal_}, range, collector, kSearchTurn);
  co_return collector.take();
}

}  // namespace mux
