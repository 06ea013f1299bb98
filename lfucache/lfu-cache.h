#pragma once

// A bounded least-frequently-used cache with frequency ageing. Each entry
// counts its hits (saturating at 65535); when the cache is full the entry
// with the lowest count goes, the one that reached that count earliest
// first. Entries that stopped being used lose their count over time: each
// eviction first looks at the least recently used entry and divides its
// count by how long (in tenths of ticks, from 2 on) it has gone unused.
// `tick` advances on every hit and every insertion.
//
//   LfuCache<std::uint64_t, Record, Fnv1aU64> cache(
//       "line_state_cache.hit.rate", "line_state_cache.miss.rate",
//       [](const config::Config& c) { return c.line_state_cache_size; }, config);
//   if (Record* hit = cache.get(id)) ...; else cache.put(id, make_record());
//
// A lookup may use a borrowed form of the key when `Hash` and `KeyEqual`
// accept it; it allocates nothing. Every lookup records 1 in the hit or the
// miss rate metric. A capacity of 0 stores nothing. One thread at a time.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/schema/config.h"
#include "lfucache/key-hash.h"
#include "lfucache/rate-metric.h"

namespace lfucache {

template <class Key, class Value, class Hash = SeededHash<Key>, class KeyEqual = std::equal_to<>>
class LfuCache {
 public:
  using CapacityFn = std::function<std::size_t(const config::Config&)>;

  LfuCache(std::string hit_metric, std::string miss_metric, CapacityFn capacity_from_config,
           const config::Config& config)
      : hit_metric_(std::move(hit_metric)),
        miss_metric_(std::move(miss_metric)),
        capacity_from_config_(std::move(capacity_from_config)),
        capacity_(capacity_from_config_(config)) {
    std::size_t count = 1;
    // A huge configured capacity must not allocate a huge index up front:
    // beyond the cap the buckets grow with the entries as `put` adds them.
    const std::size_t wanted = std::clamp<std::size_t>(capacity_ / 10, 1, kMaxInitialBuckets);
    while (count < wanted) count *= 2;
    buckets_.assign(count, nullptr);
  }
  ~LfuCache() { clear(); }
  LfuCache(const LfuCache&) = delete;
  LfuCache& operator=(const LfuCache&) = delete;
  // The entries move with their links (the tree's nodes stay where they
  // are); the source is left empty.
  LfuCache(LfuCache&& other) noexcept
      : buckets_(std::move(other.buckets_)),
        hit_metric_(std::move(other.hit_metric_)),
        miss_metric_(std::move(other.miss_metric_)),
        capacity_from_config_(std::move(other.capacity_from_config_)),
        capacity_(other.capacity_),
        tree_(std::move(other.tree_)),
        next_order_(other.next_order_),
        recency_head_(std::exchange(other.recency_head_, nullptr)),
        recency_tail_(std::exchange(other.recency_tail_, nullptr)),
        len_(std::exchange(other.len_, 0)),
        tick_(other.tick_) {
    other.tree_.clear();
    other.buckets_.assign(1, nullptr);
  }
  LfuCache& operator=(LfuCache&& other) noexcept {
    if (this == &other) return *this;
    clear();
    buckets_ = std::move(other.buckets_);
    hit_metric_ = std::move(other.hit_metric_);
    miss_metric_ = std::move(other.miss_metric_);
    capacity_from_config_ = std::move(other.capacity_from_config_);
    capacity_ = other.capacity_;
    tree_ = std::move(other.tree_);
    next_order_ = other.next_order_;
    recency_head_ = std::exchange(other.recency_head_, nullptr);
    recency_tail_ = std::exchange(other.recency_tail_, nullptr);
    len_ = std::exchange(other.len_, 0);
    tick_ = other.tick_;
    other.tree_.clear();
    other.buckets_.assign(1, nullptr);
    return *this;
  }

  // The value stays where it is until the next put, clear, apply_config or
  // evict_one.
  template <class K>
  Value* get(const K& key) {
    Entry* entry = find(bucket_index(key), key);
    if (entry == nullptr) {
      miss_metric_.record();
      return nullptr;
    }
    move_to_recency_head(entry);
    hit_metric_.record();
    ++tick_;
    entry->last_tick = tick_;
    const std::uint16_t frequency = entry->frequency();
    retree(entry, frequency == kMaxFrequency ? frequency : frequency + 1);
    return &entry->value;
  }

  // Replaces an entry of an equal key, which starts afresh.
  void put(Key key, Value value) {
    // Nothing could make room, and an entry stored now would break the bound.
    if (capacity_ == 0) return;
    const std::size_t bucket = bucket_index(key);
    ++tick_;
    if (Entry* old = find(bucket, key)) remove(old);
    while (len_ >= capacity_) evict_one();
    auto* entry = new Entry{std::move(key), std::move(value)};
    entry->last_tick = tick_;
    link_bucket(bucket_index(entry->key), entry);
    entry->tree_pos = tree_.insert(TreeKey{0, next_order_++, entry}).first;
    link_recency_head(entry);
    ++len_;
    if (buckets_.size() / 2 < len_ && buckets_.size() < capacity_) grow_buckets();
  }

  void clear() {
    Entry* entry = recency_head_;
    while (entry != nullptr) {
      Entry* next = entry->recency_next;
      delete entry;
      entry = next;
    }
    recency_head_ = recency_tail_ = nullptr;
    tree_.clear();
    std::fill(buckets_.begin(), buckets_.end(), nullptr);
    len_ = 0;
  }

  // Re-reads the capacity; a smaller one evicts at once.
  void apply_config(const config::Config& config) {
    const std::size_t capacity = capacity_from_config_(config);
    if (capacity == capacity_) return;
    capacity_ = capacity;
    while (len_ > capacity_) evict_one();
  }

  // Ages the least recently used entry when it has gone unused long enough,
  // then removes the entry of the lowest frequency.
  void evict_one() {
    Entry* oldest = recency_tail_;
    if (oldest != nullptr && oldest->frequency() != 0) {
      const auto age = static_cast<std::uint16_t>((tick_ - oldest->last_tick) / 10);
      if (age >= 2) {
        retree(oldest, static_cast<std::uint16_t>(oldest->frequency() / age));
        move_to_recency_head(oldest);
      }
    }
    if (tree_.empty()) return;
    remove(tree_.begin()->entry);
  }

  std::size_t len() const { return len_; }
  // The most buckets made before any entry exists (a capacity of 655360).
  static constexpr std::size_t kMaxInitialBuckets = std::size_t{1} << 16;

  std::size_t capacity() const { return capacity_; }
  std::size_t bucket_count() const { return buckets_.size(); }
  std::uint32_t tick() const { return tick_; }

  // The hit count of an entry, without counting as a lookup; none when absent.
  template <class K>
  std::optional<std::uint16_t> frequency_of(const K& key) const {
    const Entry* entry = find(bucket_index(key), key);
    if (entry == nullptr) return std::nullopt;
    return entry->frequency();
  }

 private:
  static constexpr std::uint16_t kMaxFrequency = 65535;

  struct Entry;
  struct TreeKey {
    std::uint16_t frequency;
    // Insertion order into the tree: keeps equal frequencies first-come first.
    std::uint64_t order;
    Entry* entry;
  };
  struct TreeOrder {
    bool operator()(const TreeKey& a, const TreeKey& b) const {
      return a.frequency != b.frequency ? a.frequency < b.frequency : a.order < b.order;
    }
  };
  using FrequencyTree = std::set<TreeKey, TreeOrder>;

  struct Entry {
    Key key;
    Value value;
    Entry* bucket_prev = nullptr;
    Entry* bucket_next = nullptr;
    Entry* recency_prev = nullptr;
    Entry* recency_next = nullptr;
    typename FrequencyTree::iterator tree_pos{};
    std::uint32_t last_tick = 0;

    std::uint16_t frequency() const { return tree_pos->frequency; }
  };

  template <class K>
  std::size_t bucket_index(const K& key) const {
    return Hash{}(key) & (buckets_.size() - 1);
  }

  template <class K>
  Entry* find(std::size_t bucket, const K& key) const {
    for (Entry* entry = buckets_[bucket]; entry != nullptr; entry = entry->bucket_next) {
      if (KeyEqual{}(entry->key, key)) return entry;
    }
    return nullptr;
  }

  // Moves the entry behind every entry of the new frequency; the set's node
  // is reused, so this allocates nothing.
  void retree(Entry* entry, std::uint16_t frequency) {
    auto node = tree_.extract(entry->tree_pos);
    node.value().frequency = frequency;
    node.value().order = next_order_++;
    entry->tree_pos = tree_.insert(std::move(node)).position;
  }

  void link_bucket(std::size_t bucket, Entry* entry) {
    entry->bucket_prev = nullptr;
    entry->bucket_next = buckets_[bucket];
    if (entry->bucket_next != nullptr) entry->bucket_next->bucket_prev = entry;
    buckets_[bucket] = entry;
  }

  void unlink_bucket(Entry* entry) {
    if (entry->bucket_prev != nullptr) {
      entry->bucket_prev->bucket_next = entry->bucket_next;
    } else {
      buckets_[bucket_index(entry->key)] = entry->bucket_next;
    }
    if (entry->bucket_next != nullptr) entry->bucket_next->bucket_prev = entry->bucket_prev;
  }

  void link_recency_head(Entry* entry) {
    entry->recency_prev = nullptr;
    entry->recency_next = recency_head_;
    if (recency_head_ != nullptr) recency_head_->recency_prev = entry;
    recency_head_ = entry;
    if (recency_tail_ == nullptr) recency_tail_ = entry;
  }

  void unlink_recency(Entry* entry) {
    (entry->recency_prev != nullptr ? entry->recency_prev->recency_next : recency_head_) =
        entry->recency_next;
    (entry->recency_next != nullptr ? entry->recency_next->recency_prev : recency_tail_) =
        entry->recency_prev;
  }

  void move_to_recency_head(Entry* entry) {
    if (entry == recency_head_) return;
    unlink_recency(entry);
    link_recency_head(entry);
  }

  void remove(Entry* entry) {
    unlink_bucket(entry);
    unlink_recency(entry);
    tree_.erase(entry->tree_pos);
    delete entry;
    --len_;
  }

  void grow_buckets() {
    std::vector<Entry*> old = std::move(buckets_);
    buckets_.assign(old.size() * 2, nullptr);
    for (Entry* head : old) {
      for (Entry* entry = head; entry != nullptr;) {
        Entry* next = entry->bucket_next;
        link_bucket(bucket_index(entry->key), entry);
        entry = next;
      }
    }
  }

  std::vector<Entry*> buckets_;
  RateMetric hit_metric_;
  RateMetric miss_metric_;
  CapacityFn capacity_from_config_;
  std::size_t capacity_;
  FrequencyTree tree_;
  std::uint64_t next_order_ = 0;
  Entry* recency_head_ = nullptr;
  Entry* recency_tail_ = nullptr;
  std::size_t len_ = 0;
  std::uint32_t tick_ = 0;
};

}  // namespace lfucache
