# Quick select: the overlay pane that labels the URLs, paths, hashes and numbers on screen and copies (or pastes) the one whose label is typed.
list(APPEND GUI_SOURCES
  quick-select/quick-select-patterns.cpp
  quick-select/quick-select-pane.cpp
  quick-select/start-quick-select.cpp)
list(APPEND GUI_DEPS mux config utf8)
