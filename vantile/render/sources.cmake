# Rendering surface changes to escape sequences with the capabilities of a terminfo entry.
list(APPEND VANTILE_SOURCES
  render/render-text.cpp
  render/terminfo-renderer.cpp
  render/terminfo-change-rendering.cpp)
