#pragma once

// The runs of attributes of a compressed line, in two layouts. While a line
// is written, each run holds its own attributes (Cluster, in a vector that
// appends cheaply). A line compacted for the scrollback packs them: each
// distinct set of attributes is kept once, and a run is its width and the
// index of its set, all in one block (PackedClusters), so that a run of
// coloured cells costs four bytes and a colour used by several runs one
// record. ClusterList reads either layout the same way.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "cell/cell-attributes.h"

namespace surface {

struct Cluster {
  std::uint16_t cell_width = 0;  // columns the run covers
  cell::CellAttributes attrs;

  friend bool operator==(const Cluster&, const Cluster&) = default;
};

// One run as either layout holds it.
struct ClusterRef {
  std::uint16_t cell_width;
  const cell::CellAttributes& attrs;

  friend bool operator==(const ClusterRef& a, const ClusterRef& b) {
    return a.cell_width == b.cell_width && a.attrs == b.attrs;
  }
};

// A packed run: its width and the index of its attributes.
struct PackedRun {
  std::uint16_t cell_width;
  std::uint16_t entry;
};

// The runs of a line in column order, read-only.
class ClusterList {
 public:
  ClusterList(const std::vector<Cluster>& open) : open_(open.data()), size_(open.size()) {}
  ClusterList(std::span<const Cluster> open) : open_(open.data()), size_(open.size()) {}
  ClusterList(const PackedRun* runs, const cell::CellAttributes* entries, std::size_t size)
      : runs_(runs), entries_(entries), size_(size) {}

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  ClusterRef operator[](std::size_t i) const {
    if (open_ != nullptr) return {open_[i].cell_width, open_[i].attrs};
    return {runs_[i].cell_width, entries_[runs_[i].entry]};
  }
  ClusterRef back() const { return (*this)[size_ - 1]; }
  // Copies of the runs, each with its own attributes.
  std::vector<Cluster> to_vector() const;

  class iterator {
   public:
    using value_type = ClusterRef;
    using difference_type = std::ptrdiff_t;

    iterator() = default;
    iterator(const ClusterList* list, std::size_t index) : list_(list), index_(index) {}
    ClusterRef operator*() const { return (*list_)[index_]; }
    iterator& operator++() {
      ++index_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++index_;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.index_ == b.index_; }

   private:
    const ClusterList* list_ = nullptr;
    std::size_t index_ = 0;
  };
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, size_}; }

  // The same runs: widths and attributes, whatever the layouts.
  friend bool operator==(const ClusterList& a, const ClusterList& b);

 private:
  const Cluster* open_ = nullptr;
  const PackedRun* runs_ = nullptr;
  const cell::CellAttributes* entries_ = nullptr;
  std::size_t size_ = 0;
};

// The packed layout: one block holding each distinct set of attributes
// once, then the runs.
class PackedClusters {
 public:
  PackedClusters() = default;
  PackedClusters(const PackedClusters& other);
  PackedClusters& operator=(const PackedClusters&) = delete;
  PackedClusters(PackedClusters&& other) noexcept
      : block_(other.block_), runs_(other.runs_), entries_(other.entries_) {
    other.block_ = nullptr;
    other.runs_ = other.entries_ = 0;
  }
  PackedClusters& operator=(PackedClusters&& other) noexcept;
  ~PackedClusters() {
    if (block_ != nullptr) release();
  }

  // Packs `runs` into `out`, moving their attributes out of them; false
  // (and nothing moved) when their first runs all differ, or when they hold
  // more distinct sets of attributes than a packed run can name.
  static bool pack(std::vector<Cluster>& runs, PackedClusters& out);
  // The runs with a copy of the attributes each.
  std::vector<Cluster> unpack() const { return list().to_vector(); }

  ClusterList list() const { return {runs(), entries(), runs_}; }
  std::size_t size() const { return runs_; }
  // The distinct sets of attributes held.
  std::size_t entry_count() const { return entries_; }

 private:
  static constexpr std::size_t kMaxEntries = 65535;

  static std::byte* allocate(std::size_t entries, std::size_t runs);
  const cell::CellAttributes* entries() const;
  const PackedRun* runs() const;
  void release();

  std::byte* block_ = nullptr;
  std::uint32_t runs_ = 0;
  std::uint32_t entries_ = 0;
};

}  // namespace surface
