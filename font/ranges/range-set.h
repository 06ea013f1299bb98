#pragma once

// A set of integers kept as sorted, non-overlapping, non-empty half-open
// ranges. The font stack uses it for code-point coverage: what a face covers,
// what fallback still looks for, and the overlap of the two.
//
//   font::RangeSet covered;
//   covered.add_range(0x41, 0x5B);            // A..Z
//   covered.add_range(0x61, 0x62);            // a
//   auto missing = wanted.difference(covered);
//
// Bulk producers may `append_range` without order; the list is sorted once,
// before the next operation that needs order.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace font {

template <std::integral T>
class IntegerRangeSet {
 public:
  struct Range {
    T start;
    T end;  // exclusive

    friend bool operator==(const Range&, const Range&) = default;
  };

  // Adds the members of [start, end), joining every range it overlaps or
  // touches.
  void add_range(T start, T end) {
    if (start >= end) return;
    if (ranges_.empty()) {
      ranges_.push_back({start, end});
      return;
    }
    sort_if_needed();
    // The first range that could join the new one: the last whose start is at
    // most `start`, if it reaches it, else the first one after.
    auto first = std::upper_bound(ranges_.begin(), ranges_.end(), start,
                                  [](T value, const Range& r) { return value < r.start; });
    if (first != ranges_.begin() && std::prev(first)->end >= start) --first;
    auto last = first;
    while (last != ranges_.end() && last->start <= end) ++last;
    if (first == last) {
      ranges_.insert(first, {start, end});
      return;
    }
    first->start = std::min(first->start, start);
    first->end = std::max(std::prev(last)->end, end);
    ranges_.erase(std::next(first), last);
  }

  // Appends [start, end) without merging; the set is sorted and merged before
  // the next ordered operation.
  void append_range(T start, T end) {
    if (start >= end) return;
    ranges_.push_back({start, end});
    needs_sort_ = true;
  }

  // Removes the members of [start, end).
  void remove_range(T start, T end) {
    if (start >= end || ranges_.empty()) return;
    sort_if_needed();
    std::vector<Range> kept;
    kept.reserve(ranges_.size() + 1);
    for (const Range& r : ranges_) {
      if (std::max(r.start, start) >= std::min(r.end, end)) {
        kept.push_back(r);
        continue;
      }
      if (r.start < start) kept.push_back({r.start, start});
      if (end < r.end) kept.push_back({end, r.end});
    }
    ranges_ = std::move(kept);
  }

  IntegerRangeSet intersection(const IntegerRangeSet& other) const {
    IntegerRangeSet result;
    for (const Range& a : ranges_) {
      for (const Range& b : other.ranges_) {
        result.add_range(std::max(a.start, b.start), std::min(a.end, b.end));
      }
    }
    return result;
  }

  IntegerRangeSet difference(const IntegerRangeSet& other) const {
    IntegerRangeSet result = *this;
    result.sort_if_needed();
    for (const Range& r : other.ranges_) result.remove_range(r.start, r.end);
    return result;
  }

  bool contains(T value) const {
    if (needs_sort_) {
      return std::any_of(ranges_.begin(), ranges_.end(),
                         [&](const Range& r) { return r.start <= value && value < r.end; });
    }
    auto after = std::upper_bound(ranges_.begin(), ranges_.end(), value,
                                  [](T v, const Range& r) { return v < r.start; });
    return after != ranges_.begin() && value < std::prev(after)->end;
  }

  bool is_empty() const { return ranges_.empty(); }

  // The ranges in stored order: sorted and merged unless ranges were appended
  // since the last ordered operation.
  const std::vector<Range>& ranges() const { return ranges_; }
  auto begin() const { return ranges_.begin(); }
  auto end() const { return ranges_.end(); }

  // The number of members.
  std::uint64_t size() const {
    std::uint64_t total = 0;
    for (const Range& r : ranges_) total += static_cast<std::uint64_t>(r.end - r.start);
    return total;
  }

  // "[0x41, 0x5b) [0x61, 0x62)": for messages and test failures.
  std::string to_string() const {
    std::string out;
    for (const Range& r : ranges_) {
      if (!out.empty()) out += ' ';
      out += fmt::format("[{:#x}, {:#x})", r.start, r.end);
    }
    return out;
  }

 private:
  void sort_if_needed() {
    if (!needs_sort_) return;
    needs_sort_ = false;
    std::vector<Range> appended = std::move(ranges_);
    ranges_.clear();
    std::sort(appended.begin(), appended.end(),
              [](const Range& a, const Range& b) { return a.start < b.start; });
    for (const Range& r : appended) add_range(r.start, r.end);
  }

  std::vector<Range> ranges_;
  bool needs_sort_ = false;
};

// Code points.
using RangeSet = IntegerRangeSet<std::uint32_t>;

}  // namespace font
