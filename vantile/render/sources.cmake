# Rendering surface changes to escape sequences with the capabilities of a terminfo entry, and renderers for the process's own terminal.
list(APPEND VANTILE_SOURCES
  render/render-text.cpp
  render/terminfo-renderer.cpp
  render/terminfo-change-rendering.cpp
  render/process-renderer.cpp)
