/*
 * Hashes integers byte by byte with fixed constants, and mixes other hashes with a random seed.
 */
#include "lfucache/key-hash.h"

#include <random>

namespace lfucache {

std::uint64_t fnv1a_u64(std::uint64_t key) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (int i = 0; i < 8; ++i) {
    hash ^= (key >> (8 * i)) & 0xff;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::uint64_t process_hash_seed() {
  // Drawn on the first call, once even if threads race; a seed that changed later would strand
  // entries in their old buckets.
  static const std::uint64_t seed = [] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }();
  return seed;
}

std::uint64_t seeded_mix(std::uint64_t hash) {
  std::uint64_t x = hash ^ process_hash_seed();
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ull;
  x ^= x >> 33;
  return x;
}

}  // namespace lfucache
