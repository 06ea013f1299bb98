# Pane painting: a pane's background, visual bell, scroll bar thumb and lines, replayed from the line-quad cache when unchanged.
list(APPEND GUI_SOURCES
  pane-paint/pane-rects.cpp
  pane-paint/line-caches.cpp
  pane-paint/paint-pane.cpp
  pane-paint/pane-element.cpp
  pane-paint/offscreen-painter.cpp)
list(APPEND GUI_DEPS mux)
list(APPEND GUI_TEST_DEPS test_support_mux)
