#pragma once

// A window's background layers loaded from the configuration's
// `background` list: a file's undecoded bytes (the image cache decodes
// them), a rendered gradient or a square of one colour per layer. Files
// and gradients are kept in two process-wide caches, so that a reload with
// unchanged layers, and every further window, reuse the images; a reload
// drops the entries no layer uses any more. GUI thread.
//
//   auto layers = load_background_layers(config, {width, height, dpi}, {cw, ch});
//   layers = reload_background_layers(config, layers, dims, cell);

#include <cstdint>
#include <vector>

#include "cell/image-data.h"
#include "config/background/background.h"
#include "config/schema/config.h"

namespace gui::background {

struct LoadedBackgroundLayer {
  config::BackgroundLayer def;
  cell::SharedImageData source;
};

struct WindowPixels {
  float width = 0;
  float height = 0;
  float dpi = 96;
};

struct CellPixels {
  float width = 0;
  float height = 0;
};

// The layers in configuration order; a layer that fails is logged ("Failed
// to load background: ...") and left out.
std::vector<LoadedBackgroundLayer> load_background_layers(const config::Config& config,
                                                          const WindowPixels& window,
                                                          const CellPixels& cell);

// Loads anew, handing back the previous image objects where the content is
// the same, and drops cache entries the new layers do not use.
std::vector<LoadedBackgroundLayer> reload_background_layers(
    const config::Config& config, const std::vector<LoadedBackgroundLayer>& previous,
    const WindowPixels& window, const CellPixels& cell);

// Removes the cache entries marked stale (logged "Unloading {} from cache").
void prune_background_image_cache();

// For tests: the number of entries of each cache.
std::size_t file_cache_size();
std::size_t gradient_cache_size();

}  // namespace gui::background
