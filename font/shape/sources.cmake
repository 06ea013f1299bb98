# HarfBuzz: fonts made from parsed fonts, the shaper of a font list with its shaping entry point and core, and the metrics of each font per size, dpi and fallback index.
pkg_check_modules(FONT_HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
list(APPEND FONT_SOURCES
  shape/advance-cache.cpp
  shape/cluster-cell-width.cpp
  shape/font-metrics.cpp
  shape/font-shaper.cpp
  shape/harfbuzz-blob.cpp
  shape/harfbuzz-font.cpp
  shape/harfbuzz-shaper.cpp
  shape/harfbuzz-text.cpp
  shape/shape-core.cpp
  shape/shaper-metrics.cpp)
list(APPEND FONT_DEPS bidi cell metrics surface utf8 PkgConfig::FONT_HARFBUZZ)
