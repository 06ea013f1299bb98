# Copy mode: the overlay pane with its own cursor, selection and incremental search through the scrollback, its operations and its pattern editing.
list(APPEND GUI_SOURCES
  copy-mode/copy-overlay-pane.cpp
  copy-mode/copy-search.cpp
  copy-mode/copy-mode-ops.cpp
  copy-mode/copy-mode-words.cpp
  copy-mode/copy-mode-keys.cpp
  copy-mode/saved-patterns.cpp
  copy-mode/activate-copy-mode.cpp)
list(APPEND GUI_DEPS mux config utf8)
