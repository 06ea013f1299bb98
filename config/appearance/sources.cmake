# Colours, palettes and colour-scheme files with the built-in schemes, font requests, and the window frame.
file(GLOB config_scheme_files CONFIGURE_DEPENDS
     "${CMAKE_CURRENT_SOURCE_DIR}/data/color-schemes/*.toml")
tondrel_embed_files(config_builtin_schemes
  NAMESPACE config FUNCTION builtin_color_scheme_files
  HEADER config/appearance/builtin-scheme-file.h TYPE BuiltinSchemeFile
  FILES "${CMAKE_CURRENT_SOURCE_DIR}/data/color-schemes/index.tsv" ${config_scheme_files})

list(APPEND CONFIG_SOURCES
  appearance/color-scheme-file.cpp
  appearance/color-schemes.cpp
  appearance/color-spec.cpp
  appearance/font-weight.cpp
  appearance/freetype-load-flags.cpp
  appearance/palette.cpp
  appearance/rgba-color.cpp
  appearance/scheme-layout-reader.cpp
  appearance/tab-bar-colors.cpp
  appearance/text-style.cpp
  appearance/toml-from-dynamic.cpp
  appearance/toml-writer.cpp
  appearance/window-frame.cpp
  $<TARGET_OBJECTS:config_builtin_schemes>)
list(APPEND CONFIG_DEPS cell color errors escape_parser startup_env utf8)
# The tests check the load-flag bits against FreeType's headers; the library
# itself does not use FreeType.
pkg_check_modules(CONFIG_TEST_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
list(APPEND CONFIG_TEST_DEPS PkgConfig::CONFIG_TEST_FREETYPE)
