#include "term/images/image-budget.h"

#include <algorithm>
#include <iterator>

namespace term {

void ImageBudget::touch(const cell::SharedImageData& image) {
  if (!image) return;
  const std::size_t bytes = image->byte_len();
  if (const auto found = where_.find(image.get()); found != where_.end()) {
    Order::iterator it = found->second;
    // A counted address may belong to a new image now that the old one is
    // gone; either way the entry describes this one from here on.
    it->image = image;
    used_ = used_ - it->bytes + bytes;
    it->bytes = bytes;
    order_.splice(order_.end(), order_, it);
    return;
  }
  order_.push_back(Entry{image, image.get(), bytes});
  where_.emplace(image.get(), std::prev(order_.end()));
  used_ += bytes;
  if (order_.size() >= sweep_at_) {
    sweep();
    sweep_at_ = std::max(kFirstSweep, 2 * order_.size());
  }
}

void ImageBudget::sweep() {
  for (auto it = order_.begin(); it != order_.end();) {
    const auto next = std::next(it);
    if (it->image.expired()) forget(it);
    it = next;
  }
}

void ImageBudget::forget(Order::iterator it) {
  used_ -= it->bytes;
  where_.erase(it->key);
  order_.erase(it);
}

std::vector<cell::SharedImageData> ImageBudget::choose_victims(
    std::size_t incoming, const std::unordered_set<const cell::ImageData*>& visible) {
  std::vector<cell::SharedImageData> victims;
  const auto fits = [&] { return used_ <= limit_ && incoming <= limit_ - used_; };
  if (fits()) return victims;
  sweep();
  // The first pass spares what is on the screen; the second takes the
  // visible ones too.
  for (const bool spare_visible : {true, false}) {
    for (auto it = order_.begin(); it != order_.end() && !fits();) {
      const auto next = std::next(it);
      cell::SharedImageData image = it->image.lock();
      if (!image) {
        forget(it);
      } else if (!spare_visible || !visible.contains(it->key)) {
        forget(it);
        victims.push_back(std::move(image));
      }
      it = next;
    }
  }
  return victims;
}

void ImageBudget::evict(const cell::SharedImageData& image) {
  image->evict();
}

}  // namespace term
