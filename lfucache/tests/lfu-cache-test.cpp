/*
 * Checks the cache one rule at a time with short sequences of puts and gets. Capacities travel
 * through a config and the capacity function, both at construction and in apply_config. Expected
 * victims follow from the hit counts, the order in which equal counts were reached, and the ticks
 * an entry has been idle. A get that hits changes all three, so the order of calls within a test
 * matters, while frequency_of and len only observe.
 */
#include "lfucache/lfu-cache.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "metrics/capturing-recorder.h"

namespace lfucache {
namespace {

using Cache = LfuCache<std::uint64_t, int, Fnv1aU64>;

config::Config with_capacity(std::size_t capacity) {
  config::Config config;
  config.line_state_cache_size = capacity;
  return config;
}

Cache make_cache(std::size_t capacity) {
  return Cache("test_cache.hit.rate", "test_cache.miss.rate",
               [](const config::Config& c) { return c.line_state_cache_size; },
               with_capacity(capacity));
}

TEST(LfuCache, BucketCountIsATenthOfTheCapacityRoundedUpToAPowerOfTwo) {
  // A tenth is rounded down before the power of two is sought: 1024 gives 102, then 128 buckets,
  // while 19 gives 1 and 21 gives 2. Capacity 0 is raised to one bucket, because the index mask
  // needs a non-empty table.
  const struct {
    std::size_t capacity, buckets;
  } cases[] = {{1024, 128}, {256, 32}, {19, 1}, {0, 1}, {21, 2}, {1000, 128}};
  for (const auto& c : cases) {
    EXPECT_EQ(make_cache(c.capacity).bucket_count(), c.buckets) << "capacity " << c.capacity;
  }
}

// `*_cache_size` is any unsigned 64-bit value: the index is not sized from
// it, and the cache works and grows its index with its entries.
TEST(LfuCache, AHugeCapacityMakesABoundedIndexThatGrowsWithTheEntries) {
  // The first capacity is the exact point where a tenth reaches the cap of 65536; the others lie
  // far beyond it.
  for (const std::size_t capacity : {std::size_t{655360}, std::size_t{1} << 40, SIZE_MAX}) {
    Cache cache = make_cache(capacity);
    EXPECT_EQ(cache.bucket_count(), 65536u) << "capacity " << capacity;
    for (std::uint64_t key = 0; key < 40000; ++key) cache.put(key, static_cast<int>(key));
    EXPECT_EQ(cache.len(), 40000u);
    // The index doubles once, at entry 32769, the first to exceed half of 65536. Doubling again
    // would take 65537 entries.
    EXPECT_EQ(cache.bucket_count(), 131072u) << "capacity " << capacity;
    ASSERT_NE(cache.get(std::uint64_t{39999}), nullptr);
    EXPECT_EQ(*cache.get(std::uint64_t{12345}), 12345);
  }
}

TEST(LfuCache, AKeyHitOnceOutlivesNeverHitKeysWhichGoOldestFirst) {
  Cache cache = make_cache(3);
  cache.put(1, 10);
  cache.put(2, 20);
  cache.put(3, 30);
  // Raises key 1 to count 1, which leaves keys 2 and 3 as the lowest.
  ASSERT_NE(cache.get(std::uint64_t{1}), nullptr);
  cache.put(4, 40);  // evicts 2, the oldest never-hit key
  cache.put(5, 50);  // evicts 3
  EXPECT_EQ(cache.len(), 3u);
  EXPECT_EQ(*cache.get(std::uint64_t{1}), 10);
  EXPECT_EQ(cache.get(std::uint64_t{2}), nullptr);
  EXPECT_EQ(cache.get(std::uint64_t{3}), nullptr);
  EXPECT_EQ(*cache.get(std::uint64_t{4}), 40);
}

TEST(LfuCache, EqualFrequenciesAreEvictedInTheOrderTheyReachedIt) {
  Cache cache = make_cache(2);
  cache.put(1, 10);
  cache.put(2, 20);
  cache.get(std::uint64_t{2});  // 2 reaches frequency 1 first
  cache.get(std::uint64_t{1});
  // Key 2 is also the least recently used, but it has been idle for only 2 ticks, so ageing does
  // not touch its count.
  cache.put(3, 30);  // both have frequency 1: the first to reach it goes
  EXPECT_EQ(cache.get(std::uint64_t{2}), nullptr);
  EXPECT_NE(cache.get(std::uint64_t{1}), nullptr);
  EXPECT_NE(cache.get(std::uint64_t{3}), nullptr);
}

TEST(LfuCache, FrequencySaturatesAt65535) {
  Cache cache = make_cache(4);
  cache.put(7, 70);
  // More hits than 16 bits can count: a counter that wrapped would end at 4464.
  for (int i = 0; i < 70000; ++i) cache.get(std::uint64_t{7});
  EXPECT_EQ(cache.frequency_of(std::uint64_t{7}), 65535);
}

// The age is the idle ticks divided by 10, rounded down, and the count of 9 is divided by it from
// age 2 on. So 19 ticks leave 9, 20 to 29 give 9 / 2 = 4, 30 gives 3, and 100 gives 9 / 10 = 0.
TEST(LfuCache, AnEvictionAgesTheLeastRecentlyUsedEntryByItsIdleTicks) {
  const struct {
    int idle_ticks;
    std::uint16_t frequency_after;
  } cases[] = {{19, 9}, {20, 4}, {25, 4}, {29, 4}, {30, 3}, {100, 0}, {250, 0}};
  for (const auto& c : cases) {
    // Large enough that even 250 fillers cause no eviction of their own, which would age key 1 too
    // early.
    Cache cache = make_cache(1000);
    cache.put(1, 1);
    for (int i = 0; i < 9; ++i) cache.get(std::uint64_t{1});
    // Each put is one tick and leaves key 1 at the tail of the recency list.
    for (int i = 0; i < c.idle_ticks; ++i) cache.put(1000 + i, 0);
    ASSERT_EQ(cache.frequency_of(std::uint64_t{1}), 9);
    cache.evict_one();  // ages key 1, then drops the oldest frequency-0 entry
    // Even when its count falls to 0, key 1 survives: ageing gives it a new place behind the
    // fillers, so key 1000, the first of them, goes instead.
    EXPECT_EQ(cache.frequency_of(std::uint64_t{1}), c.frequency_after) << c.idle_ticks << " ticks";
    EXPECT_EQ(cache.frequency_of(std::uint64_t{1000}), std::nullopt) << c.idle_ticks << " ticks";
  }
}

TEST(LfuCache, PuttingAnExistingKeyStartsItAfresh) {
  Cache cache = make_cache(4);
  cache.put(1, 10);
  cache.get(std::uint64_t{1});
  cache.get(std::uint64_t{1});
  // The old entry is removed with its count of 2, and the new one starts at 0.
  cache.put(1, 11);
  EXPECT_EQ(cache.len(), 1u);
  EXPECT_EQ(cache.frequency_of(std::uint64_t{1}), 0);
  EXPECT_EQ(*cache.get(std::uint64_t{1}), 11);
}

TEST(LfuCache, MissesDoNotAdvanceTheTick) {
  Cache cache = make_cache(4);
  cache.put(1, 10);
  const std::uint32_t before = cache.tick();
  cache.get(std::uint64_t{2});
  cache.get(std::uint64_t{3});
  EXPECT_EQ(cache.tick(), before);
  cache.get(std::uint64_t{1});
  EXPECT_EQ(cache.tick(), before + 1);
}

TEST(LfuCache, ApplyConfigShrinksAtOnceAndGrowingEvictsNothing) {
  Cache cache = make_cache(1024);
  for (std::uint64_t i = 0; i < 1024; ++i) cache.put(i, static_cast<int>(i));
  // Evicts 1014 entries within the call, without waiting for a put.
  cache.apply_config(with_capacity(10));
  EXPECT_EQ(cache.len(), 10u);
  EXPECT_EQ(cache.capacity(), 10u);
  cache.apply_config(with_capacity(2000));
  EXPECT_EQ(cache.len(), 10u);
  for (std::uint64_t i = 5000; i < 5100; ++i) cache.put(i, 0);
  // The 10 survivors and 100 new keys fit within 2000.
  EXPECT_EQ(cache.len(), 110u);
}

// Starting from one bucket, the index doubles after puts 1, 2, 3 and 5, giving 2, 4, 8 and 16. It
// then stops, because the bucket count has reached the capacity. The final gets show that each key
// is still found after the relinking.
TEST(LfuCache, BucketsGrowWithTheEntriesUpToTheCapacity) {
  Cache cache = make_cache(16);
  for (std::uint64_t i = 0; i < 16; ++i) cache.put(i, 0);
  EXPECT_EQ(cache.bucket_count(), 16u);
  for (std::uint64_t i = 0; i < 16; ++i) EXPECT_NE(cache.get(i), nullptr) << i;
}

TEST(LfuCache, CapacityZeroStoresNothing) {
  Cache cache = make_cache(0);
  cache.put(1, 10);
  EXPECT_EQ(cache.len(), 0u);
  EXPECT_EQ(cache.get(std::uint64_t{1}), nullptr);
  Cache shrunk = make_cache(3);
  for (std::uint64_t i = 0; i < 3; ++i) shrunk.put(i, 0);
  // Shrinking to 0 must empty the cache, not merely stop later puts.
  shrunk.apply_config(with_capacity(0));
  EXPECT_EQ(shrunk.len(), 0u);
}

TEST(LfuCache, LookupsFeedTheHitAndMissRatesAndClearForgetsEverything) {
  auto recorder = std::make_shared<metrics::CapturingRecorder>();
  // Must come before make_cache: the cache takes its histogram handles when it is made, so a
  // recorder installed later would miss the samples.
  metrics::ScopedRecorder scope(recorder);
  Cache cache = make_cache(8);
  cache.put(1, 10);
  cache.get(std::uint64_t{1});
  cache.clear();
  EXPECT_EQ(cache.len(), 0u);
  EXPECT_EQ(cache.get(std::uint64_t{1}), nullptr);
  EXPECT_EQ(recorder->histogram_samples("test_cache.hit.rate"), std::vector<double>{1.0});
  EXPECT_EQ(recorder->histogram_samples("test_cache.miss.rate"), std::vector<double>{1.0});
}

TEST(LfuCache, AMovedCacheKeepsItsEntriesAndLeavesTheSourceEmpty) {
  Cache cache = make_cache(4);
  cache.put(1, 10);
  cache.put(2, 20);
  cache.get(std::uint64_t{1});
  Cache moved(std::move(cache));
  EXPECT_EQ(moved.len(), 2u);
  EXPECT_EQ(moved.frequency_of(std::uint64_t{1}), 1);
  EXPECT_EQ(*moved.get(std::uint64_t{2}), 20);
  EXPECT_EQ(cache.len(), 0u);  // NOLINT(bugprone-use-after-move): moved-from is specified empty
  // The moved-from cache keeps one empty bucket, so a lookup has a valid chain to walk and misses.
  EXPECT_EQ(cache.get(std::uint64_t{1}), nullptr);
  Cache assigned = make_cache(1);
  assigned.put(9, 90);
  // Drops key 9 and takes over the capacity of 4 along with the entries, which is why ten further
  // puts end at 4 and not at 1.
  assigned = std::move(moved);
  EXPECT_EQ(assigned.len(), 2u);
  EXPECT_EQ(assigned.get(std::uint64_t{9}), nullptr);
  for (std::uint64_t i = 10; i < 20; ++i) assigned.put(i, 0);
  EXPECT_EQ(assigned.len(), 4u);
}

// Hashes through string_view, so an owned string and a view of the same characters land in the
// same bucket.
struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

TEST(LfuCache, ABorrowedKeyFindsTheOwnedOne) {
  // The unique_ptr value shows that values need only be movable. The default std::equal_to<>
  // compares the stored string with the view directly, so the lookup builds no string.
  LfuCache<std::string, std::unique_ptr<int>, SeededHash<std::string, StringHash>> cache(
      "s.hit.rate", "s.miss.rate", [](const config::Config&) { return std::size_t{4}; },
      config::Config{});
  cache.put("glyph", std::make_unique<int>(3));
  const std::unique_ptr<int>* hit = cache.get(std::string_view("glyph"));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(**hit, 3);
}

}  // namespace
}  // namespace lfucache
