# Colours, palettes and colour-scheme files with the built-in schemes, font requests, and the window frame.
list(APPEND CONFIG_SOURCES
  appearance/color-spec.cpp
  appearance/font-weight.cpp
  appearance/freetype-load-flags.cpp
  appearance/palette.cpp
  appearance/rgba-color.cpp
  appearance/tab-bar-colors.cpp
  appearance/text-style.cpp
  appearance/window-frame.cpp)
list(APPEND CONFIG_TEST_SOURCES
  appearance/tests/color-test.cpp
  appearance/tests/font-options-test.cpp
  appearance/tests/window-frame-test.cpp)
list(APPEND CONFIG_DEPS cell color errors escape_parser utf8)
# The tests check the load-flag bits against FreeType's headers; the library
# itself does not use FreeType.
pkg_check_modules(CONFIG_TEST_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
list(APPEND CONFIG_TEST_DEPS PkgConfig::CONFIG_TEST_FREETYPE)
