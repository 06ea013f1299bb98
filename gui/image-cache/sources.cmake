# The image cache: one decoded image per picture shown, its animation
# played by the wall clock, and the bitmaps of its frames (the glyph cache
# places them in the atlas).
list(APPEND GUI_SOURCES
  image-cache/decoded-image.cpp
  image-cache/frame-bitmap.cpp)
list(APPEND GUI_DEPS cell blob_store)
