#pragma once

// A growable set of bits indexed from 0, with an explicit length in bits.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace surface {

class BitSet {
 public:
  BitSet() = default;
  explicit BitSet(std::size_t bits) : blocks_((bits + 63) / 64, 0), len_(bits) {}

  std::size_t len() const { return len_; }
  // A bit past the end reads as clear.
  bool contains(std::size_t bit) const {
    return bit < len_ && (blocks_[bit / 64] >> (bit % 64)) & 1u;
  }
  // Sets a bit inside the set; returns false (and changes nothing) past the end.
  bool insert(std::size_t bit) {
    if (bit >= len_) return false;
    blocks_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    return true;
  }
  // Grows to at least `bits` bits; never shrinks.
  void grow(std::size_t bits);
  bool any() const;
  // The set bits in ascending order.
  std::vector<std::size_t> ones() const;

  // The same bits set; the length does not count, as bits past the end
  // read as clear anyway.
  friend bool operator==(const BitSet& a, const BitSet& b);

 private:
  std::vector<std::uint64_t> blocks_;
  std::size_t len_ = 0;
};

}  // namespace surface
