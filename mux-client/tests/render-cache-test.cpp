// The render cache's bound: a huge scrollback allocates little, and the
// bound holds across mark_all_stale (after a resize, a zoom, a palette).

#include <gtest/gtest.h>

#include "mux-client/pane/renderable.h"

namespace mux_client {
namespace {

TEST(RenderCache, TheLineCacheStaysWithinItsCapacityAfterMarkAllStale) {
  mux::RenderableDimensions dimensions;
  dimensions.cols = 80;
  dimensions.viewport_rows = 24;
  Renderable cache(nullptr, 1, 1, dimensions, "corvane", 999'999'999);
  EXPECT_EQ(cache.lines.capacity(), 999'999'999u);
  EXPECT_EQ(cache.lines.size(), 0u);

  Renderable small(nullptr, 1, 1, dimensions, "corvane", 10);
  EXPECT_EQ(small.lines.capacity(), kMinLineCapacity);
  small.mark_all_stale();
  for (mux::StableRowIndex row = 0; row < 2000; ++row) {
    small.lines.put(row, LineEntry{LineEntry::Line{surface::Line::with_width(80, 1)}});
  }
  EXPECT_EQ(small.lines.size(), kMinLineCapacity);
  // The newest rows stay, as stale lines after the next mark.
  small.mark_all_stale();
  EXPECT_EQ(small.lines.size(), kMinLineCapacity);
  LineEntry* newest = small.lines.find(1999);
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->name(), "Stale");
  EXPECT_EQ(small.lines.find(0), nullptr);
}

TEST(RenderCache, LeastRecentlyUsedRowsLeaveFirst) {
  LineCache cache(3);
  for (mux::StableRowIndex row : {1, 2, 3}) {
    cache.put(row, LineEntry{LineEntry::Fetching{1}});
  }
  ASSERT_NE(cache.find(1), nullptr);  // 1 is now the most recent
  cache.put(4, LineEntry{LineEntry::Fetching{2}});
  EXPECT_EQ(cache.find(2), nullptr);
  EXPECT_NE(cache.find(1), nullptr);
  EXPECT_NE(cache.find(3), nullptr);
  EXPECT_NE(cache.find(4), nullptr);
}

}  // namespace
}  // namespace mux_client
