#pragma once

// The fold that the list filters (command palette, character selector,
// input selector, launcher) share: the candidates are cut into contiguous
// ranges that the threads of one process-wide pool take; each walks its
// range in order with the fuzzy scratch of its own thread and keeps the
// records its scoring step returns; the lists are joined in range order, so
// the result is the one a single in-order pass gives. Callers sort it.
//
//   auto hits = parallel_match<Hit>(items.size(), [&](std::size_t i, FuzzyScratch& s) {
//     return pattern.score_unsigned(items[i].label, s) ...;  // optional<Hit>
//   });

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "gui/overlay/fuzzy-match.h"

namespace gui::overlay {

// How many ranges `count` candidates are cut into (1 for short lists).
std::size_t match_range_count(std::size_t count);

// Calls `walk(range, begin, end)` once for each of `ranges` contiguous
// ranges of [0, count), on the pool and the calling thread; returns when all
// are done.
void run_match_ranges(std::size_t count, std::size_t ranges,
                      const std::function<void(std::size_t, std::size_t, std::size_t)>& walk);

// The scratch of the calling thread, made on its first use.
FuzzyScratch& thread_fuzzy_scratch();

template <class Record, class Score>
std::vector<Record> parallel_match(std::size_t count, Score&& score) {
  const std::size_t ranges = match_range_count(count);
  std::vector<std::vector<Record>> parts(ranges);
  run_match_ranges(count, ranges, [&](std::size_t range, std::size_t begin, std::size_t end) {
    FuzzyScratch& scratch = thread_fuzzy_scratch();
    auto& out = parts[range];
    for (std::size_t i = begin; i < end; ++i) {
      std::optional<Record> record = score(i, scratch);
      if (record) out.push_back(std::move(*record));
    }
  });
  if (ranges == 1) return std::move(parts.front());
  std::size_t total = 0;
  for (const auto& part : parts) total += part.size();
  std::vector<Record> joined;
  joined.reserve(total);
  for (auto& part : parts) {
    for (auto& record : part) joined.push_back(std::move(record));
  }
  return joined;
}

}  // namespace gui::overlay
