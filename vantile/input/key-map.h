#pragma once

// A byte-keyed prefix tree that maps input sequences to what they stand for,
// so that a decoder can tell a complete sequence from the prefix of a longer
// one. Children are kept sorted by byte and found by bisection.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vantile {

// The outcome of KeyMap::lookup.
template <class T>
struct KeyMapMatch {
  enum class Kind : std::uint8_t {
    None,        // the first byte starts no sequence
    Exact,       // `length` bytes are `value`
    Extendable,  // `length` bytes are `value`, but more input could make a longer match
    Ambiguous,   // the input is a prefix of longer sequences only: more bytes are needed
  };

  Kind kind = Kind::None;
  std::size_t length = 0;
  std::optional<T> value;  // Exact and Extendable

  static KeyMapMatch none() { return {}; }
  static KeyMapMatch ambiguous() { return {Kind::Ambiguous, 0, std::nullopt}; }
  static KeyMapMatch exact(std::size_t length, T value) {
    return {Kind::Exact, length, std::move(value)};
  }
  static KeyMapMatch extendable(std::size_t length, T value) {
    return {Kind::Extendable, length, std::move(value)};
  }
};

template <class T>
class KeyMap {
 public:
  // Stores `value` under `key`, replacing what was there. An empty key sets
  // the root's value.
  void insert(std::string_view key, T value) {
    Node* node = &root_;
    for (char ch : key) {
      const auto byte = static_cast<std::uint8_t>(ch);
      auto& children = node->children;
      auto it = std::lower_bound(children.begin(), children.end(), byte,
                                 [](const Node& n, std::uint8_t b) { return n.label < b; });
      if (it == children.end() || it->label != byte) it = children.insert(it, Node{byte, {}, {}});
      node = &*it;
    }
    node->value = std::move(value);
  }

  // The longest stored sequence at the start of `input`. With
  // `more_input_may_follow`, a match that a longer sequence could still
  // extend is reported as Extendable rather than Exact. The walk visits at
  // most one node per byte.
  KeyMapMatch<T> lookup(std::string_view input, bool more_input_may_follow) const {
    if (input.empty())
      return root_.children.empty() ? KeyMapMatch<T>::none() : KeyMapMatch<T>::ambiguous();
    const Node* first = root_.child(static_cast<std::uint8_t>(input[0]));
    if (first == nullptr) return KeyMapMatch<T>::none();

    // Walk as deep as the input leads, remembering the deepest node with a value.
    const Node* node = first;
    std::size_t depth = 1;
    const Node* best = first->value ? first : nullptr;
    std::size_t best_depth = best ? 1 : 0;
    bool stopped_on_missing_child = false;
    while (depth < input.size()) {
      const Node* next = node->child(static_cast<std::uint8_t>(input[depth]));
      if (next == nullptr) {
        stopped_on_missing_child = true;
        break;
      }
      node = next;
      ++depth;
      if (node->value) {
        best = node;
        best_depth = depth;
      }
    }

    if (stopped_on_missing_child) {
      // A node without a child for the next byte answers with its own value;
      // without one the walk backs up to the deepest value above it.
      if (node->value) return KeyMapMatch<T>::exact(depth, *node->value);
      return backtracked(best, best_depth, more_input_may_follow);
    }
    // The input is used up at `node`.
    if (node->children.empty()) {
      if (node->value) return KeyMapMatch<T>::exact(depth, *node->value);
      return KeyMapMatch<T>::none();  // cannot happen: every leaf holds a value
    }
    if (node->value) {
      return more_input_may_follow ? KeyMapMatch<T>::extendable(depth, *node->value)
                                   : KeyMapMatch<T>::exact(depth, *node->value);
    }
    return backtracked(best, best_depth, more_input_may_follow);
  }

 private:
  struct Node {
    std::uint8_t label = 0;
    std::vector<Node> children;  // sorted by label, one per label
    std::optional<T> value;

    const Node* child(std::uint8_t byte) const {
      auto it = std::lower_bound(children.begin(), children.end(), byte,
                                 [](const Node& n, std::uint8_t b) { return n.label < b; });
      return it != children.end() && it->label == byte ? &*it : nullptr;
    }
  };

  // A walk that ended below every node with a value: the deepest value on the
  // way wins (more input could still extend it), or more bytes are needed.
  static KeyMapMatch<T> backtracked(const Node* best, std::size_t best_depth, bool more) {
    if (best == nullptr) return KeyMapMatch<T>::ambiguous();
    return more ? KeyMapMatch<T>::extendable(best_depth, *best->value)
                : KeyMapMatch<T>::exact(best_depth, *best->value);
  }

  Node root_;
};

}  // namespace vantile
