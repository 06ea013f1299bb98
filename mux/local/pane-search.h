#pragma once

// Searching a pane's logical lines: the matcher built from a pattern (an
// exact needle, a lower-cased needle searched in lower-cased text, or a
// regular expression whose reported span is that of its highest-numbered
// group that took part), and the collector that turns matches into cell
// coordinates and numbers distinct matched texts.
//
//   auto matcher = SearchMatcher::create(pattern);
//   SearchCollector results(*matcher, limit);
//   ... for each logical line: if (!results.wants_more()) break; results.search_line(row, lines);

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "mux/pane/pane-types.h"
#include "mux/pane/terminal-mutex.h"
#include "surface/hyperlink-rules/regex.h"
#include "surface/line/line.h"
#include "term/terminal/terminal.h"

namespace mux {

class SearchMatcher {
 public:
  // Fails with the compile error of an invalid regular expression.
  static errors::Result<SearchMatcher> create(const Pattern& pattern);

  // Whether the text to search must be lower-cased first (lower_case).
  bool lower_cases() const { return lower_case_; }

  // Calls `on_match` with the byte offset and length of every match, left to
  // right; the engine's failure description when it stopped early.
  std::optional<std::string> find(std::string_view text,
                                  const std::function<void(std::size_t, std::size_t)>& on_match) const;

 private:
  SearchMatcher() = default;

  std::string needle_;
  bool lower_case_ = false;
  std::optional<surface::Regex> regex_;
};

// Every character replaced by its single lower-case form.
std::string lower_case(std::string_view text);
// Whether the text holds an upper-case letter (A to Z, or one from U+00C0 up).
bool has_upper_case(std::string_view text);

class SearchCollector {
 public:
  SearchCollector(const SearchMatcher& matcher, std::optional<std::uint32_t> limit)
      : matcher_(matcher), limit_(limit) {}

  // False once the limit is reached: the scan stops before the next line.
  bool wants_more() const { return !limit_ || results_.size() < *limit_; }
  // Searches the logical line whose first physical line is at stable row
  // `first`.
  void search_line(StableRowIndex first, std::span<surface::Line* const> lines);

  std::vector<SearchResult> take() { return std::move(results_); }

 private:
  struct CellEntry {
    std::size_t offset;  // in the searched text
    std::size_t column;
    StableRowIndex row;
  };
  void record(std::string_view text, std::size_t start, std::size_t length,
              StableRowIndex first, std::span<surface::Line* const> lines);
  // The cell at byte `offset`, or the first one after it; past the last cell,
  // the column after it.
  std::pair<StableRowIndex, std::size_t> cell_at(std::size_t offset) const;

  const SearchMatcher& matcher_;
  std::optional<std::uint32_t> limit_;
  std::vector<SearchResult> results_;
  std::map<std::string, std::size_t, std::less<>> ids_;
  std::string text_;
  // Built at the line's first match.
  std::vector<CellEntry> cells_;
  bool cells_built_ = false;
};

// The terminal a search reads: its lock, the count of output batches waiting
// for that lock, and the terminal.
struct SearchTarget {
  TerminalMutex& terminal_mutex;
  const std::atomic<int>& output_waiting;
  term::Terminal& terminal;
};

// Runs the search over the screen that is current when it starts, holding
// the terminal for at most about `turn` at a time; between turns waiting
// output goes first.
void search_in_turns(const SearchTarget& target, RowRange range, SearchCollector& collector,
                     std::chrono::nanoseconds turn);

}  // namespace mux
