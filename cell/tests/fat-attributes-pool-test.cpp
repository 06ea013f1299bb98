// Rare-attribute records come from slabs (and a thread's own spares):
// records made and freed in any order, on any thread, must each keep their
// own contents.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cell/cell-attributes.h"

namespace cell {
namespace {

// Attributes whose record tells which `n` made them.
CellAttributes numbered(std::uint32_t n) {
  CellAttributes attrs;
  attrs.set_foreground(ColorAttribute::true_color_with_default_fallback(
      {static_cast<float>(n), static_cast<float>(n % 7), 0.5f, 1}));
  if (n % 5 == 0) {
    attrs.set_hyperlink(std::make_shared<const Hyperlink>(
        Hyperlink::new_implicit("https://example.com/" + std::to_string(n))));
  }
  if (n % 3 == 0) attrs.set_underline_color(ColorAttribute::palette(static_cast<PaletteIndex>(n)));
  return attrs;
}

// Makes and frees records in a random order, many slabs' worth, and checks
// every live one against what it was made from.
void churn(std::uint32_t seed, int steps) {
  std::mt19937 rng(seed);
  std::vector<std::pair<std::uint32_t, CellAttributes>> live;
  std::uint32_t next = seed * 1000003u;
  for (int step = 0; step < steps; ++step) {
    // Grow for a while, then shrink, so that slabs fill, empty and go back.
    const bool grow = (step / 4000) % 2 == 0 ? rng() % 4 != 0 : rng() % 4 == 0;
    if (grow || live.empty()) {
      live.emplace_back(next, numbered(next));
      ++next;
    } else {
      const std::size_t at = rng() % live.size();
      std::swap(live[at], live.back());
      live.pop_back();
    }
    if (step % 997 == 0) {
      for (const auto& [n, attrs] : live) ASSERT_EQ(attrs, numbered(n)) << seed << " " << n;
    }
  }
  for (const auto& [n, attrs] : live) ASSERT_EQ(attrs, numbered(n)) << seed << " " << n;
}

TEST(FatAttributesRecords, KeepTheirContentsThroughAnyOrderOfMakingAndFreeing) {
  churn(1, 40000);
}

TEST(FatAttributesRecords, ThreadsMakeAndFreeRecordsAtTheSameTime) {
  std::vector<std::thread> threads;
  for (std::uint32_t t = 2; t < 6; ++t) threads.emplace_back([t] { churn(t, 20000); });
  for (std::thread& thread : threads) thread.join();
}

TEST(FatAttributesRecords, RecordsMayBeFreedOnAnotherThread) {
  std::vector<CellAttributes> made;
  for (std::uint32_t n = 0; n < 2000; ++n) made.push_back(numbered(n));
  std::thread other([moved = std::move(made)]() mutable {
    // Freed here, where the records were not made.
    moved.clear();
  });
  other.join();
  std::vector<CellAttributes> again;
  for (std::uint32_t n = 0; n < 2000; ++n) again.push_back(numbered(n));
  for (std::uint32_t n = 0; n < 2000; ++n) ASSERT_EQ(again[n], numbered(n)) << n;
}

TEST(FatAttributesRecords, ThreadsThatEndGiveTheirSpareRecordsBack) {
  // Each thread frees a few records (kept for its own reuse) and ends; the
  // records must go back to the slabs (the leak checker sees any that do
  // not) and serve other threads whole.
  for (std::uint32_t round = 0; round < 8; ++round) {
    std::thread worker([round] {
      std::vector<CellAttributes> made;
      for (std::uint32_t n = 0; n < 40 + 30 * round; ++n) made.push_back(numbered(n));
      made.clear();
      made.push_back(numbered(round));
      ASSERT_EQ(made.back(), numbered(round));
    });
    worker.join();
  }
  std::vector<CellAttributes> again;
  for (std::uint32_t n = 0; n < 300; ++n) again.push_back(numbered(n));
  for (std::uint32_t n = 0; n < 300; ++n) ASSERT_EQ(again[n], numbered(n)) << n;
}

TEST(FatAttributesRecords, ThreadsThatOnlyMakeRecordsHandTheirUnusedOnesBack) {
  // A thread takes records from the pool a batch at a time; one that ends
  // with part of a batch unused gives that part back, and what it made
  // lives on and is freed elsewhere.
  std::vector<CellAttributes> kept;
  for (std::uint32_t round = 0; round < 6; ++round) {
    std::thread maker([round, &kept] {
      for (std::uint32_t n = 0; n < 1 + 37 * round; ++n) kept.push_back(numbered(n));
    });
    maker.join();
  }
  std::uint32_t n = 0;
  for (std::uint32_t round = 0; round < 6; ++round) {
    for (std::uint32_t i = 0; i < 1 + 37 * round; ++i) ASSERT_EQ(kept[n++], numbered(i)) << round;
  }
  kept.clear();
  std::vector<CellAttributes> again;
  for (std::uint32_t i = 0; i < 500; ++i) again.push_back(numbered(i));
  for (std::uint32_t i = 0; i < 500; ++i) ASSERT_EQ(again[i], numbered(i)) << i;
}

}  // namespace
}  // namespace cell
