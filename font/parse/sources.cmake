# Parsed fonts: every face and named instance of a source with its names, classes and palettes, matching against requests, coverage, and the listing text.
pkg_check_modules(FONT_UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
list(APPEND FONT_SOURCES
  parse/face-classes.cpp
  parse/face-variations.cpp
  parse/font-attributes.cpp
  parse/font-data-handle.cpp
  parse/font-listing.cpp
  parse/font-matching.cpp
  parse/font-parsing.cpp
  parse/names.cpp
  parse/parsed-font.cpp
  parse/parsed-font-coverage.cpp
  parse/parsed-font-from-face.cpp
  parse/parsed-font-request.cpp)
list(APPEND FONT_DEPS utf8 PkgConfig::FONT_UTF8PROC)
