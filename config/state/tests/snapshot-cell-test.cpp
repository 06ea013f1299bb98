// The lock-free snapshot: values read whole while writers replace them, and
// every replaced value freed once its last reader is gone.

#include "config/state/snapshot-cell.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace config::state {
namespace {

std::atomic<int> live_pairs{0};

// Two halves that a torn read would show out of step.
struct Pair {
  Pair(std::uint64_t n) : first(n), second(n * 2 + 1) { live_pairs.fetch_add(1); }
  Pair(const Pair& other) : first(other.first), second(other.second) { live_pairs.fetch_add(1); }
  ~Pair() { live_pairs.fetch_sub(1); }
  std::uint64_t first;
  std::uint64_t second;
};

TEST(SnapshotCellTest, LoadGivesTheLastStoredValue) {
  SnapshotCell<std::shared_ptr<const int>> cell(std::make_shared<const int>(1));
  EXPECT_EQ(*cell.load(), 1);
  cell.store(std::make_shared<const int>(2));
  cell.store(std::make_shared<const int>(3));
  EXPECT_EQ(*cell.load(), 3);
}

TEST(SnapshotCellTest, ReplacedValueIsFreedWhenNoReaderHoldsIt) {
  auto first = std::make_shared<const int>(1);
  std::weak_ptr<const int> watch = first;
  SnapshotCell<std::shared_ptr<const int>> cell(std::move(first));
  auto held = cell.load();
  cell.store(std::make_shared<const int>(2));
  EXPECT_FALSE(watch.expired());  // the reader's copy keeps it
  held.reset();
  EXPECT_TRUE(watch.expired());
}

TEST(SnapshotCellTest, ReadersDuringStoresSeeWholeValuesAndNothingLeaks) {
  constexpr int kReaders = 8;
  constexpr std::uint64_t kStores = 20000;
  {
    SnapshotCell<Pair> cell(Pair(0));
    std::atomic<bool> done{false};
    std::atomic<std::uint64_t> torn{0};
    std::atomic<std::uint64_t> backwards{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < kReaders; ++i) {
      readers.emplace_back([&] {
        std::uint64_t last = 0;
        while (!done.load(std::memory_order_relaxed)) {
          const Pair seen = cell.load();
          if (seen.second != seen.first * 2 + 1) torn.fetch_add(1);
          if (seen.first < last) backwards.fetch_add(1);
          last = seen.first;
        }
      });
    }
    for (std::uint64_t n = 1; n <= kStores; ++n) cell.store(Pair(n));
    done.store(true);
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(torn.load(), 0u);
    EXPECT_EQ(backwards.load(), 0u);  // one writer: readers never go back
    EXPECT_EQ(cell.load().first, kStores);
  }
  EXPECT_EQ(live_pairs.load(), 0);
}

}  // namespace
}  // namespace config::state
