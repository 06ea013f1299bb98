# Images on cells: the shared image cache and the budget of all images, laying
# an image over the cells at the cursor, and the iTerm2 inline images (with
# their Catmull-Rom downscale).
list(APPEND TERM_SOURCES
  images/assign-image.cpp
  images/image-budget.cpp
  images/image-cache.cpp
  images/image-eviction.cpp
  images/image-size-check.cpp
  images/iterm-image.cpp
  images/resize-rgba.cpp)
# The resampler's inner loops run over every pixel of large photos; keep them
# fast in debug and sanitizer builds too.
set_source_files_properties(images/resize-rgba.cpp PROPERTIES
  COMPILE_OPTIONS "$<$<CONFIG:Debug>:-O2>")
