/*
 * Copies, moves, enlarges, scans and compares the 64-bit blocks of the set. blocks() picks inline
 * or heap storage from len_ alone, so storage and length have to change together. The scans read
 * whole blocks and rely on the bits at or past len_ being zero, as insert and insert_word leave
 * them.
 */
#include "surface/line/bit-set.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace surface {

BitSet::BitSet(const BitSet& other) : len_(other.len_) {
  std::copy(std::begin(other.inline_), std::end(other.inline_), inline_);
  if (other.on_heap()) {
    heap_ = std::make_unique<std::uint64_t[]>(used_blocks());
    std::copy(other.heap_.get(), other.heap_.get() + used_blocks(), heap_.get());
  }
}

BitSet& BitSet::operator=(const BitSet& other) {
  // The copy is built first and then moved in, so a failed allocation leaves this set as it was.
  if (this != &other) *this = BitSet(other);
  return *this;
}

BitSet::BitSet(BitSet&& other) noexcept
    : heap_(std::move(other.heap_)), len_(std::exchange(other.len_, 0)) {
  std::copy(std::begin(other.inline_), std::end(other.inline_), inline_);
  // With len_ at 0 the source reads its inline blocks again; old bits left there would reappear
  // once grow raises len_.
  std::fill(std::begin(other.inline_), std::end(other.inline_), 0);
}

BitSet& BitSet::operator=(BitSet&& other) noexcept {
  if (this != &other) {
    heap_ = std::move(other.heap_);
    len_ = std::exchange(other.len_, 0);
    std::copy(std::begin(other.inline_), std::end(other.inline_), inline_);
    std::fill(std::begin(other.inline_), std::end(other.inline_), 0);
  }
  return *this;
}

void BitSet::grow_blocks(std::size_t bits) {
  const std::size_t count = block_count(bits);
  auto bigger = std::make_unique<std::uint64_t[]>(count);  // zeroed
  // Must be read before heap_ and len_ change, since both decide what blocks() and used_blocks()
  // return.
  const std::uint64_t* old = blocks();
  std::copy(old, old + used_blocks(), bigger.get());
  heap_ = std::move(bigger);
  std::fill(std::begin(inline_), std::end(inline_), 0);
  len_ = bits;
}

bool BitSet::any() const {
  const std::uint64_t* b = blocks();
  return std::any_of(b, b + used_blocks(), [](std::uint64_t block) { return block != 0; });
}

std::vector<std::size_t> BitSet::ones() const {
  std::vector<std::size_t> out;
  const std::uint64_t* b = blocks();
  for (std::size_t i = 0; i < used_blocks(); ++i) {
    std::uint64_t block = b[i];
    while (block != 0) {
      out.push_back(i * 64 + static_cast<std::size_t>(std::countr_zero(block)));
      // Clears the lowest set bit: in block 1, 0b101 yields 64, then 66.
      block &= block - 1;
    }
  }
  return out;
}

bool operator==(const BitSet& a, const BitSet& b) {
  const std::uint64_t* x = a.blocks();
  const std::uint64_t* y = b.blocks();
  const std::size_t nx = a.used_blocks();
  const std::size_t ny = b.used_blocks();
  for (std::size_t i = 0; i < std::max(nx, ny); ++i) {
    const std::uint64_t p = i < nx ? x[i] : 0;
    const std::uint64_t q = i < ny ? y[i] : 0;
    if (p != q) return false;
  }
  return true;
}

}  // namespace surface
