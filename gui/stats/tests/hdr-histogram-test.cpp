/*
 * Pins down the number handling beneath the statistics: histogram ranks and bucket widths,
 * duration text, and casts that clamp instead of overflowing.
 */
#include "gui/stats/hdr-histogram.h"

#include <gtest/gtest.h>

#include "gui/render/saturating-cast.h"
#include "gui/stats/duration-text.h"

namespace gui::stats {
namespace {

TEST(HdrHistogram, SmallValuesAreExactAndQuantilesFollowTheRanks) {
  HdrHistogram histogram;
  // An empty histogram answers 0 for a quantile.
  EXPECT_EQ(histogram.value_at_quantile(0.5), 0u);
  for (std::uint64_t v = 1; v <= 100; ++v) histogram.record(v);
  EXPECT_EQ(histogram.value_at_quantile(0.5), 50u);
  EXPECT_EQ(histogram.value_at_quantile(0.75), 75u);
  EXPECT_EQ(histogram.value_at_quantile(0.95), 95u);
  EXPECT_EQ(histogram.total_count(), 100u);
}

TEST(HdrHistogram, LargeValuesKeepTwoSignificantDigits) {
  const std::uint64_t values[] = {256, 1'500'000, 123'456'789'012, UINT64_MAX};
  for (std::uint64_t value : values) {
    const std::uint64_t low = HdrHistogram::lowest_equivalent(value);
    const std::uint64_t high = HdrHistogram::highest_equivalent(value);
    EXPECT_LE(low, value);
    EXPECT_GE(high, value);
    // A bucket may span at most 1% of its value: for 256 that is 2.56, so high and low differ by 2
    // at most.
    EXPECT_LE(static_cast<double>(high - low), static_cast<double>(value) / 100) << value;
    HdrHistogram histogram;
    histogram.record(value);
    // A quantile reports the top of the bucket, not the value recorded.
    EXPECT_EQ(histogram.value_at_quantile(0.5), high) << value;
  }
}

TEST(DurationText, WholeUnitsThenTheTrimmedFraction) {
  const struct {
    std::uint64_t nanos;
    const char* text;
  } cases[] = {{1'500'000'000, "1.5s"}, {2'250'000, "2.25ms"}, {750'000, "750µs"}, {0, "0ns"},
               {1'000'000'000, "1s"},   {1'000'000'001, "1.000000001s"}, {999, "999ns"}, {1'001, "1.001µs"}};
  // The unit is the largest one the value reaches: 750'000 ns is under a millisecond and stays in
  // µs, and 1'000'000'001 ns needs all nine decimals.
  for (const auto& c : cases) EXPECT_EQ(duration_text(c.nanos), c.text) << c.nanos;
}

TEST(SaturatingCast, NanIsZeroAndOutOfRangeValuesTakeTheBound) {
  using render::saturating_cast;
  EXPECT_EQ(saturating_cast<std::uint64_t>(std::nan("")), 0u);
  EXPECT_EQ(saturating_cast<std::uint64_t>(-3.0), 0u);
  EXPECT_EQ(saturating_cast<std::uint64_t>(1e30), UINT64_MAX);
  // This is 2^64, one above UINT64_MAX and the first double out of range.
  EXPECT_EQ(saturating_cast<std::uint64_t>(18446744073709551616.0), UINT64_MAX);
  EXPECT_EQ(saturating_cast<std::int32_t>(-1e10), INT32_MIN);
  EXPECT_EQ(saturating_cast<std::int32_t>(2.9), 2);
  EXPECT_EQ(saturating_cast<std::uint16_t>(65535.5f), 65535);
}

}  // namespace
}  // namespace gui::stats
