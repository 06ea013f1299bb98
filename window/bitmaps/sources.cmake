# Bitmaps and the texture atlas: images with drawing, copying and resampling, textures, and a square atlas that packs many bitmaps into one texture.
list(APPEND WINDOW_SOURCES
  bitmaps/bitmap-image.cpp
  bitmaps/image.cpp
  bitmaps/resample.cpp
  bitmaps/texture.cpp
  bitmaps/guillotine-packer.cpp
  bitmaps/atlas.cpp)
