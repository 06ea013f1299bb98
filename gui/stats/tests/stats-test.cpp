/*
 * Drives the recorder and its metric types directly, then looks into the tables to see what was
 * stored. Keys, name suffixes, wrapping counters and the folding of pending values are covered,
 * and a hand-moved clock makes the closing of rate buckets exact. The last test works on the
 * process-wide recorder and has to put it back.
 */
#include "gui/stats/stats.h"

#include <gtest/gtest.h>

namespace gui::stats {
namespace {

using metrics::MetricKey;

// Each test starts with empty tables, reached through the recorder to write and through inner_ to
// check.
class StatsTest : public ::testing::Test {
 protected:
  std::shared_ptr<StatsInner> inner_ = std::make_shared<StatsInner>();
  Stats stats_{inner_};
};

TEST_F(StatsTest, CountersAreOnePerKeyWithItsLabelsInOrder) {
  const MetricKey list{"rpc.count", {{"method", "list_panes"}}};
  const MetricKey write{"rpc.count", {{"method", "write_to_pane"}}};
  const MetricKey ab{"c", {{"a", "1"}, {"b", "2"}}};
  const MetricKey ba{"c", {{"b", "2"}, {"a", "1"}}};
  stats_.counter(list).increment(1);
  stats_.counter(list).increment(1);
  stats_.counter(write).increment(1);
  stats_.counter(ab);
  stats_.counter(ba);
  // The keys are list, write, ab and ba: the same labels in another order make another key. Asking
  // for a counter is enough to create it, at 0.
  EXPECT_EQ(inner_->counters.size(), 4u);
  EXPECT_EQ(inner_->counters.at(list)->value(), 2u);
  EXPECT_EQ(inner_->counters.at(write)->value(), 1u);
  EXPECT_EQ(inner_->counters.at(ab)->value(), 0u);
}

TEST_F(StatsTest, IncrementWrapsAndAbsoluteReplaces) {
  auto counter = stats_.counter("c");
  counter.absolute(UINT64_MAX);
  // Unsigned addition wraps modulo 2^64: the maximum plus 2 is 1.
  counter.increment(2);
  EXPECT_EQ(inner_->counters.at("c")->value(), 1u);
  counter.absolute(10);
  counter.absolute(3);
  EXPECT_EQ(inner_->counters.at("c")->value(), 3u);
}

TEST_F(StatsTest, DescriptionsAndGaugesStoreNothing) {
  stats_.describe_metric("gui.paint.impl", "seconds", "painting");
  stats_.gauge("g").set(3.0);
  EXPECT_TRUE(stats_.gauge("g").empty());
  EXPECT_TRUE(inner_->counters.empty());
  EXPECT_TRUE(inner_->histograms.empty());
  EXPECT_TRUE(inner_->throughput.empty());
}

TEST_F(StatsTest, TheNameChoosesRatesSizesOrLatencies) {
  stats_.histogram("gui.paint.impl.rate").record(1.0);
  stats_.histogram("pdu.size").record(40.0);
  stats_.histogram("gui.paint.impl").record(0.0015);
  // Scaled to -3e9 and clamped to 0, so this histogram holds two values and its median is the
  // lower one.
  stats_.histogram("gui.paint.impl").record(-3);
  EXPECT_EQ(inner_->throughput.size(), 1u);
  ASSERT_EQ(inner_->histograms.size(), 2u);
  EXPECT_EQ(inner_->histograms.at("pdu.size")->scale(), 1.0);
  EXPECT_EQ(inner_->histograms.at("gui.paint.impl")->scale(), 1e9);
  const auto latency = inner_->histograms.at("gui.paint.impl")->quantiles();
  EXPECT_EQ(latency.p50, 0u);  // -3 was recorded as 0
  // The tolerance is 1% of 1'500'000, the histogram's precision.
  EXPECT_NEAR(static_cast<double>(latency.p95), 1'500'000.0, 15'000.0);
  EXPECT_EQ(inner_->histograms.at("pdu.size")->quantiles().p50, 40u);
}

// Values wait in a row before they reach the buckets: a read sees every one
// recorded before it, whether the row was full or not.
TEST(ScaledHistogram, AReadCountsEveryValueRecordedBeforeIt) {
  // One value, one short of a full row, exactly full, and 775, which folds three times and leaves
  // 7 pending for the read.
  for (const std::size_t count : {std::size_t{1}, ScaledHistogram::kPendingLimit - 1,
                                  ScaledHistogram::kPendingLimit, 3 * ScaledHistogram::kPendingLimit + 7}) {
    ScaledHistogram histogram("sizes.size");
    // Values 1..count: the median is count/2 and the 95th percentile 0.95*count.
    for (std::size_t value = 1; value <= count; ++value) histogram.record(static_cast<double>(value));
    const auto first = histogram.quantiles();
    // The margin allows 1 for rounding the rank and 1% for the bucket's width.
    EXPECT_NEAR(static_cast<double>(first.p50), static_cast<double>(count) / 2, 1.0 + 0.01 * count) << count;
    EXPECT_NEAR(static_cast<double>(first.p95), 0.95 * static_cast<double>(count), 1.0 + 0.01 * count) << count;
    // Read again after more: the earlier values stay counted.
    for (std::size_t i = 0; i < count; ++i) histogram.record(static_cast<double>(count));
    // At least half of all values now equal count, so the 95th percentile falls in its bucket.
    EXPECT_EQ(histogram.quantiles().p95, HdrHistogram::highest_equivalent(count)) << count;
  }
}

TEST(Throughput, ABucketClosesAtTheFirstRecordOrReadMoreThanASecondLater) {
  Clock::time_point now{};
  Throughput rate([&] { return now; });
  rate.record(1);
  rate.record(2);
  now += std::chrono::seconds(1);  // exactly one second: still open
  EXPECT_EQ(rate.read().current, 3u);
  now += std::chrono::nanoseconds(1);
  const auto closed = rate.read();
  EXPECT_EQ(closed.current, 0u);
  EXPECT_EQ(closed.p50, 3u);
  // The read above closed the old bucket and opened one at now, so 5 stands alone in it.
  rate.record(5);
  EXPECT_EQ(rate.read().current, 5u);
}

TEST(StatsInit, ASecondRecorderIsRefused) {
  // Occupies the process-wide slot first, so that the install inside init fails.
  metrics::replace_recorder(std::make_shared<Stats>(std::make_shared<StatsInner>()));
  auto second = Stats::init([] { return std::uint64_t{0}; });
  // Cleared before the assertions, because a failed ASSERT returns at once and would leave the
  // recorder to later tests.
  metrics::replace_recorder(nullptr);
  ASSERT_FALSE(second.has_value());
  EXPECT_TRUE(second.error().to_string().starts_with("Failed to set metrics recorder:"))
      << second.error().to_string();
}

}  // namespace
}  // namespace gui::stats
