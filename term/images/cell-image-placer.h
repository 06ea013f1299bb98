#pragma once

// The terminal's `ImagePlacer`: stores decoded images through the image
// cache and lays them over the cells at the cursor, moving the cursor and
// scrolling as printing would. It is given the cursor and scrolling part,
// the cache, the pixel size and a hook that tells other image stores of an
// image evicted for the budget, nothing else of the terminal.

#include <cstddef>
#include <utility>

#include "term/images/image-attach.h"
#include "term/images/image-cache.h"
#include "term/images/image-eviction.h"
#include "term/terminal/cursor-scroll.h"

namespace term {

class CellImagePlacer final : public ImagePlacer {
 public:
  // The pixel size is read at each placement, so a resize is seen.
  CellImagePlacer(CursorScroll& grid, ImageCache& cache, const std::size_t& pixel_width,
                  const std::size_t& pixel_height, ImageForgetter forget)
      : grid_(grid),
        cache_(cache),
        pixel_width_(pixel_width),
        pixel_height_(pixel_height),
        forget_(std::move(forget)) {}
  CellImagePlacer(const CellImagePlacer&) = delete;
  CellImagePlacer& operator=(const CellImagePlacer&) = delete;

  errors::Result<cell::SharedImageData> raw_image_to_image_data(cell::ImageDataType data) override;
  errors::Result<cell::SharedImageData> lazy_image_to_image_data(cell::LazyRgba8 pixels) override;
  errors::Result<PlacementInfo> assign_image_to_cells(const ImageAttachParams& params) override;
  void fit_images_to_budget() override;

 private:
  // Counts a new image against the budget, evicting others first, and
  // caches it under its content key.
  void admit(const cell::SharedImageData& image);

  CursorScroll& grid_;
  ImageCache& cache_;
  const std::size_t& pixel_width_;
  const std::size_t& pixel_height_;
  ImageForgetter forget_;
};

}  // namespace term
