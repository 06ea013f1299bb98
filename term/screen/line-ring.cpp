#include "term/screen/line-ring.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace term {

namespace {

constexpr std::size_t kMinimumCapacity = 16;

surface::Line* allocate(std::size_t capacity) {
  return std::allocator<surface::Line>().allocate(capacity);
}

void deallocate(surface::Line* slots, std::size_t capacity) {
  if (slots != nullptr) std::allocator<surface::Line>().deallocate(slots, capacity);
}

}  // namespace

LineRing::LineRing(LineRing&& other) noexcept
    : slots_(std::exchange(other.slots_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      head_(std::exchange(other.head_, 0)),
      size_(std::exchange(other.size_, 0)),
      growth_limit_(std::exchange(other.growth_limit_, 0)) {}

LineRing& LineRing::operator=(LineRing&& other) noexcept {
  if (this != &other) {
    clear();
    deallocate(slots_, capacity_);
    slots_ = std::exchange(other.slots_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
    head_ = std::exchange(other.head_, 0);
    size_ = std::exchange(other.size_, 0);
    growth_limit_ = std::exchange(other.growth_limit_, 0);
  }
  return *this;
}

LineRing::~LineRing() {
  clear();
  deallocate(slots_, capacity_);
}

void LineRing::reserve(std::size_t capacity) {
  if (capacity > capacity_) reallocate(capacity);
}

void LineRing::reallocate(std::size_t capacity) {
  surface::Line* fresh = allocate(capacity);
  for (std::size_t i = 0; i < size_; ++i) {
    surface::Line& old = (*this)[i];
    std::construct_at(fresh + i, std::move(old));
    std::destroy_at(&old);
  }
  deallocate(slots_, capacity_);
  slots_ = fresh;
  capacity_ = capacity;
  head_ = 0;
}

void LineRing::grow_for_one_more() {
  if (size_ < capacity_) return;
  std::size_t capacity = std::max(kMinimumCapacity, capacity_ * 2);
  if (growth_limit_ > size_) capacity = std::min(capacity, growth_limit_);
  reallocate(capacity);
}

void LineRing::push_back(surface::Line&& line) {
  grow_for_one_more();
  std::construct_at(slots_ + slot(size_), std::move(line));
  ++size_;
}

void LineRing::push_front(surface::Line&& line) {
  grow_for_one_more();
  head_ = head_ == 0 ? capacity_ - 1 : head_ - 1;
  std::construct_at(slots_ + head_, std::move(line));
  ++size_;
}

surface::Line LineRing::pop_front() {
  surface::Line& first = front();
  surface::Line out(std::move(first));
  std::destroy_at(&first);
  head_ = slot(1);
  --size_;
  if (size_ == 0) head_ = 0;
  return out;
}

surface::Line LineRing::pop_back() {
  surface::Line& last = back();
  surface::Line out(std::move(last));
  std::destroy_at(&last);
  --size_;
  if (size_ == 0) head_ = 0;
  return out;
}

void LineRing::drop_front(std::size_t count) {
  count = std::min(count, size_);
  for (std::size_t i = 0; i < count; ++i) {
    std::destroy_at(&front());
    head_ = slot(1);
    --size_;
  }
  if (size_ == 0) head_ = 0;
}

void LineRing::insert(std::size_t index, surface::Line&& line) {
  if (index >= size_) {
    push_back(std::move(line));
    return;
  }
  if (index == 0) {
    push_front(std::move(line));
    return;
  }
  if (index < size_ - index) {
    // Open a slot at the front and move the lines before `index` down.
    push_front(surface::Line(std::move(front())));
    for (std::size_t k = 1; k < index; ++k) (*this)[k] = std::move((*this)[k + 1]);
  } else {
    push_back(surface::Line(std::move(back())));
    for (std::size_t k = size_ - 2; k > index; --k) (*this)[k] = std::move((*this)[k - 1]);
  }
  (*this)[index] = std::move(line);
}

surface::Line LineRing::remove(std::size_t index) {
  surface::Line out(std::move((*this)[index]));
  if (index < size_ - 1 - index) {
    for (std::size_t k = index; k > 0; --k) (*this)[k] = std::move((*this)[k - 1]);
    std::destroy_at(&front());
    head_ = slot(1);
  } else {
    for (std::size_t k = index; k + 1 < size_; ++k) (*this)[k] = std::move((*this)[k + 1]);
    std::destroy_at(&back());
  }
  --size_;
  if (size_ == 0) head_ = 0;
  return out;
}

surface::Line& LineRing::move_line_between(std::size_t from, std::size_t to) {
  surface::Line line = remove(from);
  const std::size_t at = std::min(to, size_);
  insert(at, std::move(line));
  return (*this)[at];
}

std::vector<surface::Line> LineRing::take_all() {
  std::vector<surface::Line> out;
  out.reserve(size_);
  while (size_ > 0) out.push_back(pop_front());
  return out;
}

void LineRing::clear() { drop_front(size_); }

}  // namespace term
