# Sixel images: painting the decoded commands and placing the picture
# (show_sixel, the one entry point).
list(APPEND TERM_SOURCES
  sixel/sixel-color-map.cpp
  sixel/sixel-image.cpp
  sixel/sixel-paint.cpp)
