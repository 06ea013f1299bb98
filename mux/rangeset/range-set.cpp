// Adding, removing and looking up ranges.

#include "mux/rangeset/range-set.h"

#include <algorithm>
#include <limits>

namespace mux {

namespace {

// Ranges are half-open, so [1,3) and [3,5) touch without overlapping.
bool overlaps(const RangeSet::Range& a, const RangeSet::Range& b) {
  return std::max(a.start, b.start) < std::min(a.end, b.end);
}

}  // namespace

// Keeps `ranges_` sorted by start and free of overlaps, which the binary searches here and in
// `contains` rely on. Empty or reversed ranges are ignored.
void RangeSet::add_range(std::int64_t start, std::int64_t end) {
  if (start >= end) return;
  Range fresh{start, end};
  if (ranges_.empty()) {
    ranges_.push_back(fresh);
    return;
  }

  // The base: the last range starting at or before the new one, else the first.
  auto after = std::upper_bound(ranges_.begin(), ranges_.end(), start,
                                [](std::int64_t value, const Range& r) { return value < r.start; });
  std::size_t base = after == ranges_.begin() ? 0 : (after - ranges_.begin()) - 1;

  std::size_t at;
  // Touching counts only at the base's end: adding [3,5) to [1,3) gives [1,5), while adding [1,3)
  // to [3,5) leaves two ranges.
  if (overlaps(ranges_[base], fresh) || ranges_[base].end == start) {
    ranges_[base] = {std::min(ranges_[base].start, start), std::max(ranges_[base].end, end)};
    at = base;
  } else {
    at = start >= ranges_[base].start ? base + 1 : base;
    ranges_.insert(ranges_.begin() + at, fresh);
  }

  // Swallow the following ranges that overlap (touching ones stay apart).
  std::size_t next = at + 1;
  // Adding [2,9) to [1,3), [4,5), [8,12) first widens the base to [1,9). It then takes in [4,5)
  // and [8,12), whose end makes it [1,12).
  while (next < ranges_.size() && ranges_[next].start < ranges_[at].end) {
    ranges_[at].end = std::max(ranges_[at].end, ranges_[next].end);
    ++next;
  }
  ranges_.erase(ranges_.begin() + at + 1, ranges_.begin() + next);
}

void RangeSet::add(std::int64_t value) {
  if (value == std::numeric_limits<std::int64_t>::max()) return;  // no half-open range holds it
  add_range(value, value + 1);
}

void RangeSet::remove(std::int64_t value) {
  // Here value + 1 would overflow, and no stored range can hold this value anyway.
  if (value == std::numeric_limits<std::int64_t>::max()) return;
  remove_range(value, value + 1);
}

void RangeSet::remove_range(std::int64_t start, std::int64_t end) {
  if (start >= end) return;
  std::vector<Range> kept;
  // At most one range can be split in two, as they don't overlap: taking [3,4) out of [1,6) leaves
  // [1,3) and [4,6).
  kept.reserve(ranges_.size() + 1);
  for (const Range& r : ranges_) {
    if (!overlaps(r, {start, end})) {
      kept.push_back(r);
      continue;
    }
    if (r.start < start) kept.push_back({r.start, start});
    if (end < r.end) kept.push_back({end, r.end});
  }
  ranges_ = std::move(kept);
}

bool RangeSet::contains(std::int64_t value) const {
  auto after = std::upper_bound(ranges_.begin(), ranges_.end(), value,
                                [](std::int64_t v, const Range& r) { return v < r.start; });
  // Every range starts after the value, and there is no earlier one for std::prev to reach.
  if (after == ranges_.begin()) return false;
  return value < std::prev(after)->end;
}

}  // namespace mux
