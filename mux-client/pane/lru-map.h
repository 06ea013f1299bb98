#pragma once

// A map that keeps its entries in order of use and, once it holds
// `capacity` entries, drops the least recently used to make room. `find`
// refreshes an entry; `for_each` walks them from the least recent.
//
//   LruMap<int, std::string> recent(128, 128);   // capacity, slots reserved
//   recent.put(1, "a");
//   if (auto* v = recent.find(1)) ...

#include <cstddef>
#include <functional>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>

namespace mux_client {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruMap {
 public:
  LruMap(std::size_t capacity, std::size_t reserved) : capacity_(capacity) { index_.reserve(reserved); }

  std::optional<Value> take(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    Value value = std::move(it->second->second);
    order_.erase(it->second);
    index_.erase(it);
    return value;
  }
  // Inserts as the most recently used, evicting the least recently used.
  void put(const Key& key, Value value) {
    take(key);
    while (index_.size() >= capacity_ && !order_.empty()) {
      index_.erase(order_.front().first);
      order_.pop_front();
    }
    order_.emplace_back(key, std::move(value));
    index_[key] = std::prev(order_.end());
  }
  Value* find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.end(), order_, it->second);
    return &it->second->second;
  }
  std::size_t size() const { return index_.size(); }
  std::size_t capacity() const { return capacity_; }
  template <class F>
  void for_each(F&& f) {
    for (auto& [key, value] : order_) f(key, value);
  }

 private:
  using Order = std::list<std::pair<Key, Value>>;
  std::size_t capacity_;
  Order order_;  // front: least recently used
  std::unordered_map<Key, typename Order::iterator, Hash> index_;
};

}  // namespace mux_client
