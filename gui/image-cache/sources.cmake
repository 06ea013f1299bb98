# The image cache: one decoded image per picture shown, its animation
# played by the wall clock, and its frames placed once in the atlas.
list(APPEND GUI_SOURCES
  image-cache/decoded-image.cpp
  image-cache/frame-bitmap.cpp
  image-cache/cached-image.cpp)
list(APPEND GUI_DEPS cell blob_store)
