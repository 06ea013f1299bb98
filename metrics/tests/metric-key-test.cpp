/*
 * Checks the text form of metric keys, and that equality and hashing agree on what makes two keys
 * the same.
 */
#include "metrics/metric-key.h"

#include <gtest/gtest.h>

namespace metrics {
namespace {

TEST(MetricKeyTest, TextFormShowsTheLabelsInOrder) {
  EXPECT_EQ(MetricKey("gui.paint.impl.rate").to_string(), "Key(gui.paint.impl.rate)");
  EXPECT_EQ(MetricKey("rpc.count", {{"method", "list_panes"}}).to_string(),
            "Key(rpc.count, [method = list_panes])");
  EXPECT_EQ(MetricKey("a", {{"x", "1"}, {"y", "2"}}).to_string(), "Key(a, [x = 1, y = 2])");
}

TEST(MetricKeyTest, LabelOrderMakesADifferentKey) {
  const MetricKey xy("a", {{"x", "1"}, {"y", "2"}});
  const MetricKey yx("a", {{"y", "2"}, {"x", "1"}});
  EXPECT_NE(xy, yx);
  EXPECT_EQ(xy, MetricKey("a", {{"x", "1"}, {"y", "2"}}));
  // Equal keys must hash alike or a map would miss them; unequal hashes for xy and yx are not
  // asserted, since collisions are allowed.
  EXPECT_EQ(MetricKeyHash{}(xy), MetricKeyHash{}(MetricKey("a", {{"x", "1"}, {"y", "2"}})));
  EXPECT_NE(MetricKey("a"), MetricKey("a", {{"x", "1"}}));
}

}  // namespace
}  // namespace metrics
