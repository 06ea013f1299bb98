# Overlay host: what the copy-mode and quick-select overlays ask of their window, the window's implementation of it, the pane base that passes through to the covered pane, and the selection text they copy.
list(APPEND GUI_SOURCES
  overlay-host/delegating-pane.cpp
  overlay-host/overlay-selection-text.cpp
  overlay-host/window-overlay-host.cpp)
list(APPEND GUI_DEPS mux config)
