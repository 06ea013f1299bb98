#pragma once

// A double-ended queue of lines in one circular buffer: O(1) access by
// index and at both ends, inserts and removals in the middle move the
// shorter side. The buffer only grows, so a screen that reserved room for
// its visible rows and scrollback scrolls without reallocating.

#include <cstddef>
#include <new>
#include <vector>

#include "surface/line/line.h"

namespace term {

class LineRing {
 public:
  LineRing() = default;
  LineRing(const LineRing&) = delete;
  LineRing& operator=(const LineRing&) = delete;
  LineRing(LineRing&& other) noexcept;
  LineRing& operator=(LineRing&& other) noexcept;
  ~LineRing();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t capacity() const { return capacity_; }
  // Makes room for at least `capacity` lines.
  void reserve(std::size_t capacity);
  // Growing stops at this many lines while fewer are held, so a ring that
  // fills up to a known size ends with exactly that much room.
  void set_growth_limit(std::size_t limit) { growth_limit_ = limit; }

  // The index must be below size(); the caller checks.
  surface::Line& operator[](std::size_t index) { return slots_[slot(index)]; }
  const surface::Line& operator[](std::size_t index) const { return slots_[slot(index)]; }
  surface::Line& front() { return (*this)[0]; }
  surface::Line& back() { return (*this)[size_ - 1]; }
  const surface::Line& back() const { return (*this)[size_ - 1]; }

  void push_back(surface::Line&& line);
  void push_front(surface::Line&& line);
  // Appends the line that `make` returns, built in place.
  template <class Make>
  surface::Line& emplace_back_with(Make&& make) {
    grow_for_one_more();
    surface::Line* line = ::new (static_cast<void*>(slots_ + slot(size_))) surface::Line(make());
    ++size_;
    return *line;
  }
  surface::Line pop_front();
  surface::Line pop_back();
  // Drops `count` lines from the front (at most all of them).
  void drop_front(std::size_t count);
  // `index` may equal size() (append).
  void insert(std::size_t index, surface::Line&& line);
  surface::Line remove(std::size_t index);
  // Moves the line at `from` to `to` (an index after the removal, as for
  // remove then insert) and returns it there. Front to back in a full ring
  // only turns the ring: the oldest slot is the next one to fill.
  surface::Line& move_line(std::size_t from, std::size_t to) {
    // Inline: a line feed at the bottom of a full scrollback takes this turn.
    if (from == 0 && to + 1 == size_ && size_ == capacity_) {
      head_ = slot(1);
      return back();
    }
    return move_line_between(from, to);
  }
  // Moves every line out, oldest first, leaving the ring empty with its room.
  std::vector<surface::Line> take_all();
  void clear();

 private:
  std::size_t slot(std::size_t index) const {
    const std::size_t s = head_ + index;
    return s >= capacity_ ? s - capacity_ : s;
  }
  void grow_for_one_more();
  surface::Line& move_line_between(std::size_t from, std::size_t to);
  void reallocate(std::size_t capacity);

  surface::Line* slots_ = nullptr;  // raw storage of `capacity_` slots
  std::size_t capacity_ = 0;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  std::size_t growth_limit_ = 0;  // 0: none
};

}  // namespace term
