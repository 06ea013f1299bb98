# The screen: lines with scrollback, row numberings, scrolling and re-wrap.
list(APPEND TERM_SOURCES
  screen/line-ring.cpp
  screen/rewrap-rows.cpp
  screen/screen-pair.cpp
  screen/screen-records.cpp
  screen/screen-resize.cpp
  screen/screen-scroll.cpp
  screen/screen.cpp)
list(APPEND TERM_TEST_SOURCES
  screen/tests/line_ring_test.cpp
  screen/tests/rewrap_rows_test.cpp
  screen/tests/screen_index_test.cpp
  screen/tests/screen_resize_test.cpp
  screen/tests/screen_scroll_shortcut_test.cpp
  screen/tests/screen_scroll_test.cpp)
list(APPEND TERM_DEPS surface cell bidi vantile logging fmt::fmt)
