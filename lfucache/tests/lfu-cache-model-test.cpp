// The cache against a slow model of the same rules kept in a plain vector:
// random puts, gets, capacity changes and clears over a small key space, so
// that evictions and ageing happen often.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "lfucache/lfu-cache.h"

namespace lfucache {
namespace {

// Holds the entries in no useful order and finds each one by a linear scan. Two growing counters
// replace the linked structures of the cache: the smallest recency marks the least recently used
// entry, and the smallest order among equal frequencies marks the next victim. Both counters and
// the tick must advance at the same events as in the cache, or the two drift apart.
class ModelCache {
 public:
  explicit ModelCache(std::size_t capacity, std::uint32_t start_tick)
      : capacity_(capacity), tick_(start_tick) {}

  std::optional<int> get(std::uint64_t key) {
    auto it = find(key);
    // A miss leaves before any counter moves, since only hits and insertions advance the tick.
    if (it == entries_.end()) return std::nullopt;
    it->recency = ++recency_;
    it->last_tick = ++tick_;
    if (it->frequency != 65535) ++it->frequency;
    // Renewed even when the count is stuck at 65535, so a hit still puts a saturated entry behind
    // its equals.
    it->order = ++order_;
    return it->value;
  }

  void put(std::uint64_t key, int value) {
    if (capacity_ == 0) return;
    // Advances before any eviction, so ageing counts the tick of this put as idle time.
    ++tick_;
    // Erasing first frees a place: at capacity 2 with keys 1 and 2, putting 1 again evicts
    // nothing.
    if (auto it = find(key); it != entries_.end()) entries_.erase(it);
    while (entries_.size() >= capacity_) evict_one();
    entries_.push_back({key, value, 0, tick_, ++order_, ++recency_});
  }

  void set_capacity(std::size_t capacity) {
    if (capacity == capacity_) return;
    capacity_ = capacity;
    while (entries_.size() > capacity_) evict_one();
  }

  void clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }
  std::optional<std::uint16_t> frequency_of(std::uint64_t key) {
    auto it = find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->frequency;
  }

 private:
  struct Entry {
    std::uint64_t key;
    int value;
    std::uint16_t frequency;
    std::uint32_t last_tick;
    std::uint64_t order;    // when it last entered its frequency
    std::uint64_t recency;  // larger is more recent
  };

  std::vector<Entry>::iterator find(std::uint64_t key) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const Entry& e) { return e.key == key; });
  }

  void evict_one() {
    if (entries_.empty()) return;
    auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                   [](const Entry& a, const Entry& b) { return a.recency < b.recency; });
    if (oldest->frequency != 0) {
      // Unsigned subtraction stays right when the tick wraps: from 4294967290 to 4 is 10 ticks.
      const std::uint32_t idle = tick_ - oldest->last_tick;
      const std::uint16_t age = static_cast<std::uint16_t>(idle / 10);
      // Below 2 the division would change nothing. With frequency 9 and 25 idle ticks, age is 2
      // and the count becomes 4. The aged entry also becomes the most recent, so the next eviction
      // examines another one if there is any.
      if (age >= 2) {
        oldest->frequency = static_cast<std::uint16_t>(oldest->frequency / age);
        oldest->order = ++order_;
        oldest->recency = ++recency_;
      }
    }
    // Chosen after ageing, so the entry just aged can itself be the victim.
    auto victim = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      return a.frequency != b.frequency ? a.frequency < b.frequency : a.order < b.order;
    });
    entries_.erase(victim);
  }

  std::vector<Entry> entries_;
  std::size_t capacity_;
  std::uint32_t tick_;
  std::uint64_t order_ = 0;
  std::uint64_t recency_ = 0;
};

config::Config model_config_with_capacity(std::size_t capacity) {
  config::Config config;
  config.line_state_cache_size = capacity;
  return config;
}

TEST(LfuCacheModel, RandomOperationsAgreeWithTheSlowModel) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    // The standard fixes the output of mt19937, so a seed printed by a failure replays the same
    // steps.
    std::mt19937 random(seed);
    const std::size_t capacity = 1 + random() % 24;
    LfuCache<std::uint64_t, int, Fnv1aU64> cache(
        "model.hit.rate", "model.miss.rate",
        [](const config::Config& c) { return c.line_state_cache_size; },
        model_config_with_capacity(capacity));
    ModelCache model(capacity, 0);
    // More than twice the starting capacity, so a full cache lacks over half of the keys: capacity
    // 1 gives 5 keys.
    const std::uint64_t key_space = capacity * 2 + 3;
    for (int step = 0; step < 4000; ++step) {
      const unsigned op = random() % 100;
      // Drawn for each operation, even those that ignore it, because the check at the end of the
      // step needs a key.
      const std::uint64_t key = random() % key_space;
      if (op < 45) {
        const int* got = cache.get(key);
        const std::optional<int> want = model.get(key);
        ASSERT_EQ(got != nullptr, want.has_value()) << "seed " << seed << " step " << step << " get " << key;
        if (got != nullptr) {
          ASSERT_EQ(*got, *want) << "seed " << seed << " step " << step;
        }
      } else if (op < 97) {
        const int value = static_cast<int>(random() % 1000);
        cache.put(key, value);
        model.put(key, value);
      } else if (op < 99) {
        // Ranges from 0 to 29, so the cache sometimes refuses puts until a later change, and
        // sometimes grows past its first capacity.
        const std::size_t new_capacity = random() % 30;
        cache.apply_config(model_config_with_capacity(new_capacity));
        model.set_capacity(new_capacity);
      } else {
        cache.clear();
        model.clear();
      }
      ASSERT_EQ(cache.len(), model.size()) << "seed " << seed << " step " << step;
      // Reading a frequency is not a lookup, so this check leaves the tick and both orders alone.
      ASSERT_EQ(cache.frequency_of(key), model.frequency_of(key)) << "seed " << seed << " step " << step;
    }
  }
}

}  // namespace
}  // namespace lfucache
