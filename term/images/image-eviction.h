#pragma once

// Keeping a terminal's images within its budget: the images shown on the
// visible rows of the active screen are spared as long as others can go;
// an evicted image leaves the image cache and the kitty store and holds no
// pixels from then on.

#include <cstddef>
#include <functional>
#include <unordered_set>

#include "cell/image-data.h"
#include "term/images/image-cache.h"
#include "term/screen/screen.h"

namespace term {

// Told of each evicted image, so that the stores outside the cache (the
// kitty ids) let go of it before its pixels go.
using ImageForgetter = std::function<void(const cell::SharedImageData&)>;

// The images that the visible rows of the screen show.
std::unordered_set<const cell::ImageData*> images_on_screen(const Screen& screen);

// Evicts until `incoming` more bytes fit the budget.
// `active` is the active screen, whose visible images are spared first.
void keep_images_within_budget(ImageCache& cache, const Screen& active, std::size_t incoming,
                               const ImageForgetter& forget);

}  // namespace term
