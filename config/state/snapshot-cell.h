#pragma once

// A value that any number of threads copy while one thread at a time
// replaces it, without a lock on either side: an atomically swapped shared
// pointer to an immutable node.
//
// The current node and a count of readers inside it share one 64-bit word
// (48 bits of address, 16 of count). A reader adds itself to the count and
// copies the value; it then leaves by taking itself off the word's count, or,
// when the node has been replaced meanwhile, off the node's own count, to
// which the writer moved the readers it found. Whoever brings a replaced
// node's count to zero frees it, so a node lives exactly as long as a reader
// may look at it.
//
//   SnapshotCell<Handle> cell(initial);
//   Handle now = cell.load();     // any thread
//   cell.store(next);             // any thread; stores may race each other

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace config::state {

template <class T>
class SnapshotCell {
 public:
  explicit SnapshotCell(T initial) : word_(pack(new Node(std::move(initial)))) {}
  ~SnapshotCell() { delete node_of(word_.load(std::memory_order_acquire)); }
  SnapshotCell(const SnapshotCell&) = delete;
  SnapshotCell& operator=(const SnapshotCell&) = delete;

  T load() const {
    const std::uint64_t word = word_.fetch_add(kOneReader, std::memory_order_acquire);
    Node* node = node_of(word);
    T copy = node->value;
    leave(node);
    return copy;
  }

  void store(T value) {
    Node* fresh = new Node(std::move(value));
    const std::uint64_t old = word_.exchange(pack(fresh), std::memory_order_acq_rel);
    Node* replaced = node_of(old);
    const std::int64_t readers = static_cast<std::int64_t>(old >> kAddressBits);
    // The readers still inside take themselves off this count as they leave.
    if (replaced->readers.fetch_add(readers, std::memory_order_acq_rel) + readers == 0) {
      delete replaced;
    }
  }

 private:
  static constexpr unsigned kAddressBits = 48;
  static constexpr std::uint64_t kAddressMask = (std::uint64_t{1} << kAddressBits) - 1;
  static constexpr std::uint64_t kOneReader = std::uint64_t{1} << kAddressBits;

  struct Node {
    explicit Node(T v) : value(std::move(v)) {}
    const T value;
    // Readers moved here by the store that replaced the node, minus those
    // that have left since; it may dip below zero while that store is late.
    std::atomic<std::int64_t> readers{0};
  };

  static std::uint64_t pack(Node* node) {
    const auto address = reinterpret_cast<std::uintptr_t>(node);
    if (address & ~kAddressMask) {
      // User-space addresses of the supported platforms fit in 48 bits.
      std::fputs("SnapshotCell: address does not fit in 48 bits\n", stderr);
      std::abort();
    }
    return address;
  }
  static Node* node_of(std::uint64_t word) {
    return reinterpret_cast<Node*>(static_cast<std::uintptr_t>(word & kAddressMask));
  }

  void leave(Node* node) const {
    std::uint64_t word = word_.load(std::memory_order_relaxed);
    while (node_of(word) == node) {
      if (word_.compare_exchange_weak(word, word - kOneReader, std::memory_order_release,
                                      std::memory_order_relaxed)) {
        return;
      }
    }
    if (node->readers.fetch_sub(1, std::memory_order_acq_rel) == 1) delete node;
  }

  mutable std::atomic<std::uint64_t> word_;
};

}  // namespace config::state
