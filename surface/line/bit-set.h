#pragma once

// A growable set of bits indexed from 0, with an explicit length in bits.
// Up to 128 bits (a line of usual width) live inside the object, so a line
// that gains a wide cell allocates the set alone, not a block array too.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace surface {

class BitSet {
 public:
  BitSet() = default;
  explicit BitSet(std::size_t bits) { grow(bits); }
  BitSet(const BitSet& other);
  BitSet& operator=(const BitSet& other);
  BitSet(BitSet&& other) noexcept;
  BitSet& operator=(BitSet&& other) noexcept;
  ~BitSet() = default;

  std::size_t len() const { return len_; }
  // A bit past the end reads as clear.
  bool contains(std::size_t bit) const {
    return bit < len_ && (blocks()[bit / 64] >> (bit % 64)) & 1u;
  }
  // Sets a bit inside the set; returns false (and changes nothing) past the end.
  bool insert(std::size_t bit) {
    if (bit >= len_) return false;
    blocks()[bit / 64] |= std::uint64_t{1} << (bit % 64);
    return true;
  }
  // Sets bit `first + i` for each set bit i of `bits`; the bits past the
  // end are left out, as insert does.
  void insert_word(std::size_t first, std::uint64_t bits) {
    if (first >= len_) return;
    if (len_ - first < 64) bits &= (std::uint64_t{1} << (len_ - first)) - 1;
    std::uint64_t* b = blocks() + first / 64;
    const std::size_t shift = first % 64;
    b[0] |= bits << shift;
    if (shift != 0 && (bits >> (64 - shift)) != 0) b[1] |= bits >> (64 - shift);
  }
  // Grows to at least `bits` bits; never shrinks. Inline while the blocks
  // suffice, as a line marks its wide columns one by one.
  void grow(std::size_t bits) {
    if (bits <= len_) return;
    if (block_count(bits) <= std::max(block_count(len_), kInlineBlocks)) {
      len_ = bits;
      return;
    }
    grow_blocks(bits);
  }
  // The same as assigning BitSet(bits); a set held inline stays in place.
  void reset(std::size_t bits) {
    if (on_heap()) {
      *this = BitSet(bits);
      return;
    }
    inline_[0] = 0;
    inline_[1] = 0;
    len_ = 0;
    grow(bits);
  }
  bool any() const;
  // The set bits in ascending order.
  std::vector<std::size_t> ones() const;

  // The same bits set; the length does not count, as bits past the end
  // read as clear anyway.
  friend bool operator==(const BitSet& a, const BitSet& b);

 private:
  static constexpr std::size_t kInlineBlocks = 2;

  static std::size_t block_count(std::size_t bits) { return (bits + 63) / 64; }
  // The blocks in use: the inline ones up to kInlineBlocks, else the heap
  // array, which always holds exactly block_count(len_) blocks.
  std::size_t used_blocks() const { return block_count(len_); }
  bool on_heap() const { return used_blocks() > kInlineBlocks; }
  std::uint64_t* blocks() { return on_heap() ? heap_.get() : inline_; }
  const std::uint64_t* blocks() const { return on_heap() ? heap_.get() : inline_; }
  void grow_blocks(std::size_t bits);

  std::uint64_t inline_[kInlineBlocks] = {0, 0};
  std::unique_ptr<std::uint64_t[]> heap_;
  std::size_t len_ = 0;
};

}  // namespace surface
