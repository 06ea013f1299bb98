/*
 * Makes room in the image budget by collecting the images on the visible rows, letting the budget
 * choose victims with those as the last resort, and then releasing the victims one by one.
 */
#include "term/images/image-eviction.h"

#include "logging/log.h"
#include "term/log-targets.h"

namespace term {

std::unordered_set<const cell::ImageData*> images_on_screen(const Screen& screen) {
  std::unordered_set<const cell::ImageData*> shown;
  for (std::size_t row = 0; row < screen.physical_rows(); ++row) {
    const surface::Line& line = screen.visible_line(static_cast<VisibleRowIndex>(row));
    for (const surface::CellRef& c : line.visible_cells()) {
      const std::optional<std::vector<cell::ImageCell>> images = c.attrs().images();
      if (!images) continue;
      for (const cell::ImageCell& image : *images) shown.insert(image.data.get());
    }
  }
  return shown;
}

void keep_images_within_budget(ImageCache& cache, const Screen& active, std::size_t incoming,
                               const ImageForgetter& forget) {
  ImageBudget& budget = cache.budget();
  // Returns before the screen is scanned when the bytes fit. Testing used against the limit first
  // keeps the subtraction from wrapping: with a limit of 320 and 300 used, 20 fit and 30 do not.
  if (budget.used() <= budget.limit() && incoming <= budget.limit() - budget.used()) return;
  const std::vector<cell::SharedImageData> victims =
      budget.choose_victims(incoming, images_on_screen(active));
  std::size_t freed = 0;
  for (const cell::SharedImageData& image : victims) {
    // The kitty store counts the image's bytes, so it lets go before the
    // pixels do.
    cache.drop(image);
    if (forget) forget(image);
    // Read before evict, which frees the pixels being measured.
    freed += image->byte_len();
    ImageBudget::evict(image);
  }
  if (!victims.empty()) {
    logging::info(kImageLogTarget, "evicted {} images ({} bytes) to keep within {} bytes",
                   victims.size(), freed, budget.limit());
  }
}

}  // namespace term
