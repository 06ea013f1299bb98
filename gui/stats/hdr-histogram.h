#pragma once

// A high-dynamic-range histogram of unsigned 64-bit values with two
// significant decimal digits: values are counted in buckets whose width
// grows with the value, so that any value is known to within 1 %, and the
// range grows by itself up to the largest 64-bit value. Quantiles give the
// highest value equivalent to the one found at that rank.

#include <cstdint>
#include <vector>

namespace gui::stats {

class HdrHistogram {
 public:
  void record(std::uint64_t value);
  // 0 when empty; `quantile` in [0, 1].
  std::uint64_t value_at_quantile(double quantile) const;
  std::uint64_t total_count() const { return total_; }
  // The values counted in the same bucket as `value`: [lowest, highest].
  static std::uint64_t lowest_equivalent(std::uint64_t value);
  static std::uint64_t highest_equivalent(std::uint64_t value);

 private:
  std::vector<std::uint64_t> counts_;
  std::uint64_t total_ = 0;
};

}  // namespace gui::stats
