# Geometry: where the terminal content, the window border and the tab bar sit in the OS window, and the sizes of a terminal window (dpi, padding, tab bar, pixel and terminal size).
list(APPEND GUI_SOURCES
  geometry/placement.cpp
  geometry/window-geometry.cpp)
list(APPEND GUI_DEPS config font color mux window)
