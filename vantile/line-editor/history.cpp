/*
 * Keeps accepted lines in memory and finds them again by index or by substring, each result
 * carrying the index from which the editor takes its next step.
 */
#include "vantile/line-editor/history.h"

namespace vantile {

std::optional<std::string_view> BasicHistory::get(std::size_t idx) const {
  if (idx >= entries_.size()) return std::nullopt;
  return std::string_view(entries_[idx]);
}

std::optional<std::size_t> BasicHistory::last() const {
  if (entries_.empty()) return std::nullopt;
  return entries_.size() - 1;
}

void BasicHistory::add(std::string_view line) {
  // Only the newest entry is compared: "ls", "cd", "ls" keeps all three.
  if (!entries_.empty() && entries_.back() == line) return;
  entries_.emplace_back(line);
}

std::optional<HistoryMatch> BasicHistory::search(std::size_t idx, SearchDirection direction,
                                                 std::string_view pattern) const {
  if (idx >= entries_.size()) return std::nullopt;
  for (std::size_t i = idx;;) {
    const std::size_t found = std::string_view(entries_[i]).find(pattern);
    if (found != std::string_view::npos) return HistoryMatch{entries_[i], i, found};
    if (direction == SearchDirection::Backward) {
      // The index is unsigned, so zero must be caught before the decrement.
      if (i == 0) break;
      --i;
    } else {
      if (++i >= entries_.size()) break;
    }
  }
  return std::nullopt;
}

}  // namespace vantile
