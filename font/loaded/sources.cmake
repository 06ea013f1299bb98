# Loaded fonts: the font configuration of a window, and text styles resolved to fonts with their shaper, rasterizers and metrics.
list(APPEND FONT_SOURCES
  loaded/font-configuration.cpp
  loaded/handle-resolution.cpp
  loaded/loaded-font.cpp)
list(APPEND FONT_DEPS cell config)
