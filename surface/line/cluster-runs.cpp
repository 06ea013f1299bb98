#include "surface/line/cluster-runs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace surface {
namespace {

// Over the word, the inline colours and the true colours: what tells the
// attributes of a line's runs apart in practice. Equal attributes hash
// alike (an inline default colour has index 0, the colours compare as
// their bits); the rest is left to the comparison that confirms a match.
std::uint64_t attrs_hash(const cell::CellAttributes& a) {
  const cell::SmallColor fg = a.small_foreground();
  const cell::SmallColor bg = a.small_background();
  std::uint64_t h = a.attribute_bits() ^ std::uint64_t{fg.flag} << 32 ^
                    std::uint64_t{fg.index} << 40 ^ std::uint64_t{bg.flag} << 48 ^
                    std::uint64_t{bg.index} << 56;
  if (const cell::FatAttributes* fat = a.fat()) {
    std::uint64_t w[4];
    static_assert(sizeof(fat->foreground.color) == 2 * sizeof(std::uint64_t));
    std::memcpy(w, &fat->foreground.color, sizeof(fat->foreground.color));
    std::memcpy(w + 2, &fat->background.color, sizeof(fat->background.color));
    h ^= (w[0] ^ std::rotl(w[1], 23)) * 0xff51afd7ed558ccdull ^
         (w[2] ^ std::rotl(w[3], 41)) * 0xc4ceb9fe1a85ec53ull;
  }
  return h * 0x9e3779b97f4a7c15ull;
}

// Scratch room for packing: on the stack for lines of usual width.
template <class T, std::size_t N>
class Scratch {
 public:
  explicit Scratch(std::size_t n) {
    if (n > N) heap_.resize(n);
  }
  T* data() { return heap_.empty() ? stack_.data() : heap_.data(); }

 private:
  std::array<T, N> stack_;
  std::vector<T> heap_;
};

}  // namespace

std::vector<Cluster> ClusterList::to_vector() const {
  std::vector<Cluster> out;
  out.reserve(size_);
  for (const ClusterRef run : *this) out.push_back(Cluster{run.cell_width, run.attrs});
  return out;
}

bool operator==(const ClusterList& a, const ClusterList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

PackedClusters::PackedClusters(const PackedClusters& other) {
  if (other.block_ == nullptr) return;
  block_ = allocate(other.entries_, other.runs_);
  auto* to = reinterpret_cast<cell::CellAttributes*>(block_);
  const cell::CellAttributes* from = other.entries();
  for (std::uint32_t e = 0; e < other.entries_; ++e) ::new (to + e) cell::CellAttributes(from[e]);
  std::memcpy(block_ + other.entries_ * sizeof(cell::CellAttributes), other.runs(),
              other.runs_ * sizeof(PackedRun));
  runs_ = other.runs_;
  entries_ = other.entries_;
}

PackedClusters& PackedClusters::operator=(PackedClusters&& other) noexcept {
  if (this != &other) {
    release();
    block_ = std::exchange(other.block_, nullptr);
    runs_ = std::exchange(other.runs_, 0);
    entries_ = std::exchange(other.entries_, 0);
  }
  return *this;
}

std::byte* PackedClusters::allocate(std::size_t entries, std::size_t runs) {
  static_assert(alignof(cell::CellAttributes) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ &&
                sizeof(cell::CellAttributes) % alignof(PackedRun) == 0);
  return static_cast<std::byte*>(
      ::operator new(entries * sizeof(cell::CellAttributes) + runs * sizeof(PackedRun)));
}

const cell::CellAttributes* PackedClusters::entries() const {
  return std::launder(reinterpret_cast<const cell::CellAttributes*>(block_));
}

const PackedRun* PackedClusters::runs() const {
  return std::launder(
      reinterpret_cast<const PackedRun*>(block_ + entries_ * sizeof(cell::CellAttributes)));
}

void PackedClusters::release() {
  if (block_ == nullptr) return;
  auto* entries = std::launder(reinterpret_cast<cell::CellAttributes*>(block_));
  for (std::uint32_t e = 0; e < entries_; ++e) entries[e].~CellAttributes();
  ::operator delete(block_);
  block_ = nullptr;
  runs_ = entries_ = 0;
}

bool PackedClusters::pack(std::vector<Cluster>& runs, PackedClusters& out) {
  const std::size_t n = runs.size();
  // Runs whose first few all differ are most likely ever-new colours: the
  // packed layout would save a few bytes per run at the cost of moving them.
  constexpr std::size_t kProbe = 8;
  if (n > std::numeric_limits<std::uint32_t>::max()) return false;
  // Per run the index of its set, per set the first run that has it, and
  // an open-addressing table of the sets (index + 1; 0 is free).
  constexpr std::size_t kOnStack = 128;
  Scratch<std::uint16_t, kOnStack> entry_of(n);
  Scratch<std::uint32_t, kOnStack> first_run(std::min(n, kMaxEntries));
  const std::size_t slots = std::bit_ceil(std::max<std::size_t>(2 * n, 8));
  Scratch<std::uint32_t, 2 * kOnStack> table(slots);
  std::fill_n(table.data(), slots, 0u);
  const std::size_t mask = slots - 1;
  const int shift = 64 - std::countr_zero(slots);
  std::size_t count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i == kProbe && count == kProbe) return false;
    const cell::CellAttributes& attrs = runs[i].attrs;
    for (std::size_t s = attrs_hash(attrs) >> shift;; s = (s + 1) & mask) {
      std::uint32_t& slot = table.data()[s];
      if (slot == 0) {
        if (count == kMaxEntries) return false;
        first_run.data()[count] = static_cast<std::uint32_t>(i);
        entry_of.data()[i] = static_cast<std::uint16_t>(count);
        slot = static_cast<std::uint32_t>(++count);
        break;
      }
      const std::uint32_t entry = slot - 1;
      if (runs[first_run.data()[entry]].attrs == attrs) {
        entry_of.data()[i] = static_cast<std::uint16_t>(entry);
        break;
      }
    }
  }

  PackedClusters packed;
  packed.block_ = allocate(count, n);
  auto* entries = reinterpret_cast<cell::CellAttributes*>(packed.block_);
  for (std::size_t e = 0; e < count; ++e) {
    ::new (entries + e) cell::CellAttributes(std::move(runs[first_run.data()[e]].attrs));
  }
  auto* packed_runs = reinterpret_cast<PackedRun*>(packed.block_ + count * sizeof(cell::CellAttributes));
  for (std::size_t i = 0; i < n; ++i) {
    ::new (packed_runs + i) PackedRun{runs[i].cell_width, entry_of.data()[i]};
  }
  packed.runs_ = static_cast<std::uint32_t>(n);
  packed.entries_ = static_cast<std::uint32_t>(count);
  out = std::move(packed);
  return true;
}

}  // namespace surface
