// Line rules: trailing whitespace and separators (L1) and the reversal of
// levels into visual order (L2).

#include <algorithm>

#include "bidi/context.h"

namespace bidi {

namespace {

using C = BidiClass;

// Whitespace and isolate formatting characters, which L1 resets before a
// separator and at the end of a line.
bool is_whitespace_like(BidiClass c) {
  return c == C::WhiteSpace || is_isolate_initiator(c) || c == C::PopDirectionalIsolate;
}

}  // namespace

std::vector<Level> BidiContext::line_levels(IndexRange line) const {
  const std::size_t end = std::min(line.end, levels_.size());
  const std::size_t start = std::min(line.start, end);
  std::vector<Level> result(levels_.begin() + static_cast<std::ptrdiff_t>(start),
                            levels_.begin() + static_cast<std::ptrdiff_t>(end));

  // Resets the whitespace just before position `pos` (exclusive), passing
  // over removed characters, which keep their missing level.
  auto reset_whitespace_before = [&](std::size_t pos) {
    while (pos > 0) {
      const std::size_t i = start + pos - 1;
      if (!result[pos - 1].is_removed()) {
        if (!is_whitespace_like(initial_classes_[i])) break;
        result[pos - 1] = paragraph_level_;
      }
      --pos;
    }
  };

  for (std::size_t pos = 0; pos < result.size(); ++pos) {
    const BidiClass c = initial_classes_[start + pos];
    if (c == C::SegmentSeparator || c == C::ParagraphSeparator) {
      result[pos] = paragraph_level_;
      reset_whitespace_before(pos);
    }
  }
  reset_whitespace_before(result.size());
  return result;
}

LineReordering BidiContext::reorder_line(IndexRange line) const {
  dump_state("before L1");
  const std::size_t end = std::min(line.end, levels_.size());
  const std::size_t start = std::min(line.start, end);
  LineReordering out;
  out.levels = line_levels(IndexRange{start, end});
  const auto& levels = out.levels;
  auto level_of = [&](std::size_t index) { return levels[index - start]; };

  std::optional<Level> highest;
  std::optional<Level> lowest_odd;
  for (Level level : levels) {
    if (level.is_removed()) continue;
    if (!highest || level > *highest) highest = level;
    if (level.is_rtl() && (!lowest_odd || level < *lowest_odd)) lowest_odd = level;
  }

  auto& visual = out.visual_order;
  if (!highest) return out;
  visual.reserve(end - start);
  for (std::size_t i = start; i < end; ++i) visual.push_back(i);

  if (lowest_odd) {
    for (int k = highest->value; k >= lowest_odd->value; --k) {
      // Reverse every maximal stretch of levels at least k; removed characters
      // inside a stretch go with it but neither start nor end one.
      std::size_t p = 0;
      while (p < visual.size()) {
        const Level l = level_of(visual[p]);
        if (l.is_removed() || l.value < k) {
          ++p;
          continue;
        }
        const std::size_t first = p;
        std::size_t last = p;  // last position of the stretch with a level
        for (++p; p < visual.size(); ++p) {
          const Level m = level_of(visual[p]);
          if (m.is_removed()) continue;
          if (m.value < k) break;
          last = p;
        }
        std::reverse(visual.begin() + static_cast<std::ptrdiff_t>(first),
                     visual.begin() + static_cast<std::ptrdiff_t>(last + 1));
        p = last + 1;
      }
    }
  }

  std::erase_if(visual, [&](std::size_t index) { return level_of(index).is_removed(); });
  return out;
}

std::vector<ReorderedRun> BidiContext::reordered_runs(IndexRange line) const {
  const std::size_t end = std::min(line.end, levels_.size());
  const std::size_t start = std::min(line.start, end);
  LineReordering reordering = reorder_line(IndexRange{start, end});
  const auto& visual = reordering.visual_order;
  std::vector<ReorderedRun> runs;
  std::size_t p = 0;
  while (p < visual.size()) {
    const Level level = reordering.levels[visual[p] - start];
    ReorderedRun run;
    run.level = level;
    run.direction = level.direction();
    run.range = IndexRange{visual[p], visual[p] + 1};
    for (; p < visual.size() && reordering.levels[visual[p] - start] == level; ++p) {
      run.indices.push_back(visual[p]);
      run.range.start = std::min(run.range.start, visual[p]);
      run.range.end = std::max(run.range.end, visual[p] + 1);
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

}  // namespace bidi
