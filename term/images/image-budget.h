#pragma once

// The memory budget for the images of one terminal, whatever protocol
// brought them (sixel, iTerm2, kitty): every image the terminal keeps is
// counted once, however many cells, ids and cache entries share it. When a
// new image would not fit, the least recently used images go first, those
// not on the visible screen before those that are; an evicted image keeps
// its identity but holds no pixels, so its cells show nothing.
//
//   budget.add(image);                       // a new image
//   budget.touch(image);                     // shown or found again
//   for (auto& gone : budget.choose_victims(incoming, visible)) ...

#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cell/image-data.h"

namespace term {

class ImageBudget {
 public:
  static constexpr std::size_t kDefaultBytes = std::size_t{320} * 1024 * 1024;

  explicit ImageBudget(std::size_t limit = kDefaultBytes) : limit_(limit) {}

  std::size_t limit() const { return limit_; }
  void set_limit(std::size_t bytes) { limit_ = bytes; }
  // Bytes of the images counted, as measured when last added or touched;
  // images that every holder dropped may still count until the next choice.
  std::size_t used() const { return used_; }
  std::size_t count() const { return order_.size(); }

  // Counts an image (again, when it is counted already) as the most
  // recently used, measuring its bytes anew.
  void add(const cell::SharedImageData& image) { touch(image); }
  void touch(const cell::SharedImageData& image);

  // The images to evict so that `incoming` more bytes fit, least recently
  // used first: those not in `visible` before those that are. They are no
  // longer counted; the caller drops its own references and then empties
  // them with `evict`.
  std::vector<cell::SharedImageData> choose_victims(
      std::size_t incoming, const std::unordered_set<const cell::ImageData*>& visible);

  // Frees the pixels of an image that every holder may still point to.
  static void evict(const cell::SharedImageData& image);

 private:
  struct Entry {
    std::weak_ptr<cell::ImageData> image;
    const cell::ImageData* key;
    std::size_t bytes;
  };
  using Order = std::list<Entry>;  // least recently used first

  void forget(Order::iterator it);
  // Forgets the images that nobody holds any more.
  void sweep();

  std::size_t limit_;
  std::size_t used_ = 0;
  // Entries are swept when there are this many: dropped images leave theirs
  // behind until then.
  std::size_t sweep_at_ = kFirstSweep;
  static constexpr std::size_t kFirstSweep = 1024;
  Order order_;
  std::unordered_map<const cell::ImageData*, Order::iterator> where_;
};

}  // namespace term
