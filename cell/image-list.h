#pragma once

// The image placements of one cell, in ascending z-index. Almost no cell has
// any, while true-colour cells each carry a record holding this list, so the
// list is one pointer wide and its vector exists only once a placement does.

#include <cstddef>
#include <memory>
#include <vector>

#include "cell/image-cell.h"

namespace cell {

class ImageList {
 public:
  using value_type = std::unique_ptr<ImageCell>;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  bool empty() const { return !items_ || items_->empty(); }
  std::size_t size() const { return items_ ? items_->size() : 0; }

  iterator begin() { return items_ ? items_->data() : nullptr; }
  iterator end() { return begin() + size(); }
  const_iterator begin() const { return items_ ? items_->data() : nullptr; }
  const_iterator end() const { return begin() + size(); }

  value_type& operator[](std::size_t i) { return (*items_)[i]; }
  const value_type& operator[](std::size_t i) const { return (*items_)[i]; }
  value_type& front() { return items_->front(); }
  const value_type& front() const { return items_->front(); }

  void reserve(std::size_t n) {
    if (n != 0) vector().reserve(n);
  }
  void push_back(value_type image) { vector().push_back(std::move(image)); }
  // Inserts before `pos`, an iterator of this list.
  void insert(const_iterator pos, value_type image) {
    const auto at = pos - begin();
    auto& items = vector();
    items.insert(items.begin() + at, std::move(image));
  }
  void clear() { items_.reset(); }
  template <typename Pred>
  void erase_if(Pred pred) {
    if (items_) std::erase_if(*items_, pred);
  }

 private:
  std::vector<value_type>& vector() {
    if (!items_) items_ = std::make_unique<std::vector<value_type>>();
    return *items_;
  }

  std::unique_ptr<std::vector<value_type>> items_;
};

}  // namespace cell
