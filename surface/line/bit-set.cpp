#include "surface/line/bit-set.h"

#include <algorithm>
#include <bit>

namespace surface {

void BitSet::grow(std::size_t bits) {
  if (bits <= len_) return;
  blocks_.resize((bits + 63) / 64, 0);
  len_ = bits;
}

bool BitSet::any() const {
  for (std::uint64_t block : blocks_) {
    if (block != 0) return true;
  }
  return false;
}

std::vector<std::size_t> BitSet::ones() const {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    std::uint64_t block = blocks_[i];
    while (block != 0) {
      out.push_back(i * 64 + static_cast<std::size_t>(std::countr_zero(block)));
      block &= block - 1;
    }
  }
  return out;
}

bool operator==(const BitSet& a, const BitSet& b) {
  const std::size_t n = std::max(a.blocks_.size(), b.blocks_.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t x = i < a.blocks_.size() ? a.blocks_[i] : 0;
    const std::uint64_t y = i < b.blocks_.size() ? b.blocks_[i] : 0;
    if (x != y) return false;
  }
  return true;
}

}  // namespace surface
