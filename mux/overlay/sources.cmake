# Overlay panes' line decoration: copy mode and quick select over a pane.
list(APPEND MUX_SOURCES
  overlay/overlay-lines.cpp
  overlay/copy-overlay.cpp
  overlay/quick-select-overlay.cpp)
list(APPEND MUX_DEPS config surface cell utf8 fmt::fmt)
