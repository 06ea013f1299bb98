# The screen: lines with scrollback, row numberings, scrolling and re-wrap;
# it reads only its ScreenOptions, not the terminal configuration.
list(APPEND TERM_SOURCES
  screen/line-ring.cpp
  screen/rewrap-rows.cpp
  screen/screen-pair.cpp
  screen/screen-records.cpp
  screen/screen-resize.cpp
  screen/screen-scroll.cpp
  screen/screen.cpp)
list(APPEND TERM_DEPS surface cell bidi input_types logging fmt::fmt)
