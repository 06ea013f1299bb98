# Loaded fonts: the font configuration of a window, text styles resolved to fonts with their shaper, rasterizers and metrics, and fallback fonts found on a worker thread.
list(APPEND FONT_SOURCES
  loaded/fallback-resolver.cpp
  loaded/font-configuration.cpp
  loaded/handle-resolution.cpp
  loaded/loaded-font.cpp)
list(APPEND FONT_TEST_SOURCES
  loaded/tests/fallback-resolver-test.cpp
  loaded/tests/font-configuration-test.cpp)
list(APPEND FONT_DEPS cell config)
