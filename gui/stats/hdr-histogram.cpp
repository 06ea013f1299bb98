/*
 * Counts 64-bit values in a flat array whose index packs a power-of-two bucket and a 7-bit
 * position within it. Recording turns a value into its index and grows the array when needed; a
 * quantile walks the array in index order, which is also value order, and turns the index it stops
 * at back into a value. Both directions must use the same constants, or recorded counts would be
 * read back as other values.
 */
#include "gui/stats/hdr-histogram.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace gui::stats {
namespace {

// Two significant digits need 2 x 10^2 distinct steps per power of two:
// 256 sub-buckets, the upper half of which is new in each bucket.
constexpr int kSubBucketMagnitude = 8;
constexpr std::uint64_t kSubBucketCount = 1u << kSubBucketMagnitude;
constexpr int kSubBucketHalfMagnitude = kSubBucketMagnitude - 1;
constexpr std::uint64_t kSubBucketHalfCount = kSubBucketCount / 2;
constexpr std::uint64_t kSubBucketMask = kSubBucketCount - 1;

// Setting the low eight bits puts every value below 256 in bucket 0. Above that, the bucket is how
// far the value must shift right to fit eight bits: 1000 has ten, so bucket 2.
int bucket_of(std::uint64_t value) {
  return 64 - std::countl_zero(value | kSubBucketMask) - kSubBucketMagnitude;
}

// 1000 shifts to 250 in bucket 2, giving 3 * 128 + (250 - 128) = 506. Below 128 the subtraction
// wraps, and the unsigned addition wraps it back: 5 gives index 5.
std::size_t index_of(std::uint64_t value) {
  const int bucket = bucket_of(value);
  const std::uint64_t sub_bucket = value >> bucket;
  return (static_cast<std::size_t>(bucket + 1) << kSubBucketHalfMagnitude) +
         static_cast<std::size_t>(sub_bucket - kSubBucketHalfCount);
}

// Inverse of index_of, yielding the lowest value of the slot: 506 gives bucket 2 and sub-bucket
// 250, so 1000.
std::uint64_t value_of(std::size_t index) {
  int bucket = static_cast<int>(index >> kSubBucketHalfMagnitude) - 1;
  std::uint64_t sub_bucket = (index & (kSubBucketHalfCount - 1)) + kSubBucketHalfCount;
  // Indexes below 128 are the lower half of bucket 0, so the half added above is taken off again.
  if (bucket < 0) {
    sub_bucket -= kSubBucketHalfCount;
    bucket = 0;
  }
  return sub_bucket << bucket;
}

}  // namespace

std::uint64_t HdrHistogram::lowest_equivalent(std::uint64_t value) { return value_of(index_of(value)); }

std::uint64_t HdrHistogram::highest_equivalent(std::uint64_t value) {
  const int bucket = bucket_of(value);
  const std::uint64_t width = std::uint64_t{1} << bucket;
  const std::uint64_t lowest = lowest_equivalent(value);
  // The top bucket ends at the largest value.
  return lowest > UINT64_MAX - (width - 1) ? UINT64_MAX : lowest + (width - 1);
}

void HdrHistogram::record(std::uint64_t value) {
  const std::size_t index = index_of(value);
  // Only slots up to the largest value seen exist; the largest 64-bit value has index 7423, which
  // bounds the array.
  if (index >= counts_.size()) counts_.resize(index + 1, 0);
  ++counts_[index];
  ++total_;
}

std::uint64_t HdrHistogram::value_at_quantile(double quantile) const {
  if (total_ == 0) return 0;
  const double clamped = std::clamp(quantile, 0.0, 1.0);
  // The rank counts from 1, so quantile 0 finds the smallest recorded slot, not an empty one. With
  // three values, 0.5 asks for ceil(1.5) = 2, the second.
  const auto wanted = std::max<std::uint64_t>(
      1, static_cast<std::uint64_t>(std::ceil(clamped * static_cast<double>(total_))));
  std::uint64_t seen = 0;
  for (std::size_t index = 0; index < counts_.size(); ++index) {
    seen += counts_[index];
    if (seen >= wanted) return highest_equivalent(value_of(index));
  }
  // Reached only if rounding the total to double puts the rank above the real count. The array is
  // not empty here, because total_ is not 0.
  return highest_equivalent(value_of(counts_.size() - 1));
}

}  // namespace gui::stats
