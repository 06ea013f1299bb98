# Window backgrounds: the configured layers loaded into images (files,
# rendered gradients, colours) with the process-wide caches that reloads and
# further windows share, and the tiles each layer is drawn as.
list(APPEND GUI_SOURCES
  background/layer-dimension.cpp
  background/gradient-image.cpp
  background/background-layers.cpp
  background/background-tiles.cpp
  background/render-backgrounds.cpp)
list(APPEND GUI_DEPS cell config color_gradient)
