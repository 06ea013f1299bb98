# FreeType: libraries, faces opened from files, memory or the program, sizes and cell metrics, face queries and glyph loading.
pkg_check_modules(FONT_CAIRO REQUIRED IMPORTED_TARGET cairo)
list(APPEND FONT_SOURCES
  raster/colr-painter.cpp
  raster/composite-mode.cpp
  raster/draw-op.cpp
  raster/face.cpp
  raster/face-coverage.cpp
  raster/face-glyphs.cpp
  raster/face-names.cpp
  raster/face-palettes.cpp
  raster/face-size.cpp
  raster/face-weight.cpp
  raster/font-file.cpp
  raster/font-stream.cpp
  raster/freetype-error.cpp
  raster/freetype-rasterizer.cpp
  raster/harfbuzz-rasterizer.cpp
  raster/library.cpp
  raster/measured-sizes.cpp
  raster/name-decoding.cpp)
list(APPEND FONT_DEPS color config utf8 PkgConfig::FONT_CAIRO)
