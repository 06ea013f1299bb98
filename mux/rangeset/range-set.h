#pragma once

// A set of row numbers kept as half-open ranges sorted by start: the rows a
// pane changed since a sequence number, the stale rows of a render cache, the
// rows an overlay must repaint. Callers walk `ranges()`.
//
// Adding joins a range with the range before it when they overlap or when the
// earlier one ends where the new one starts, and with every later range it
// overlaps; a range that ends exactly where the next one begins stays beside
// it ([6, 7) then [5, 6) gives [5, 6), [6, 7)). So rows added one at a time in
// increasing order become one range, and no two ranges ever overlap.

#include <cstdint>
#include <utility>
#include <vector>

namespace mux {

class RangeSet {
 public:
  struct Range {
    std::int64_t start;
    std::int64_t end;  // not included
    friend bool operator==(const Range&, const Range&) = default;
  };

  void add_range(std::int64_t start, std::int64_t end);
  void add(std::int64_t value);
  void remove(std::int64_t value);
  void remove_range(std::int64_t start, std::int64_t end);
  bool contains(std::int64_t value) const;

  const std::vector<Range>& ranges() const { return ranges_; }
  bool empty() const { return ranges_.empty(); }

  friend bool operator==(const RangeSet&, const RangeSet&) = default;

 private:
  std::vector<Range> ranges_;
};

}  // namespace mux
