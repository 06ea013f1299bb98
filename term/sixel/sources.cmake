# Sixel images: painting the decoded commands and placing the picture
# (show_sixel, the one entry point).
list(APPEND TERM_SOURCES
  sixel/sixel-color-map.cpp
  sixel/sixel-image.cpp
  sixel/sixel-paint.cpp)
list(APPEND TERM_TEST_SOURCES
  sixel/tests/sixel-image-test.cpp
  sixel/tests/sixel-photo-test.cpp)
