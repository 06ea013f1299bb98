#pragma once

// Hashes for the keys of the LFU caches: 64-bit FNV-1a over the bytes of an
// integer key (the line-state ids), and a hash keyed by a seed drawn once
// per process for everything else, so that bucket placement cannot be
// predicted from outside.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace lfucache {

// FNV-1a over the eight bytes of the key, least significant first.
std::uint64_t fnv1a_u64(std::uint64_t key);

struct Fnv1aU64 {
  std::size_t operator()(std::uint64_t key) const { return static_cast<std::size_t>(fnv1a_u64(key)); }
};

// The per-process seed; the same for every call in one process.
std::uint64_t process_hash_seed();

// Mixes a value hash with the process seed (a 64-bit finaliser, so that
// nearby hashes spread over all buckets).
std::uint64_t seeded_mix(std::uint64_t hash);

// std::hash of the key, mixed with the process seed. `Base` may be
// transparent (declares is_transparent) to let lookups use a borrowed key.
template <class Key, class Base = std::hash<Key>>
struct SeededHash {
  using is_transparent = void;
  template <class K>
  std::size_t operator()(const K& key) const {
    return static_cast<std::size_t>(seeded_mix(static_cast<std::uint64_t>(Base{}(key))));
  }
};

}  // namespace lfucache
