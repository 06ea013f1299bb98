# Built-in glyphs: the table of code points the terminal draws itself, the user-interface polygons, and their drawing (with cursor and decoration bitmaps) into transparent bitmaps through Cairo.
pkg_check_modules(GUI_CAIRO REQUIRED IMPORTED_TARGET cairo)
list(APPEND GUI_SOURCES
  custom-glyph/block-key.cpp
  custom-glyph/poly-notation.cpp
  custom-glyph/box-drawing-table.cpp
  custom-glyph/block-elements-table.cpp
  custom-glyph/private-use-table.cpp
  custom-glyph/legacy-computing-table.cpp
  custom-glyph/glyph-drawing.cpp
  custom-glyph/block-drawing.cpp
  custom-glyph/ui-polys.cpp
  custom-glyph/cursor-drawing.cpp
  custom-glyph/decoration-drawing.cpp
  custom-glyph/fallback-filter.cpp)
list(APPEND GUI_DEPS cell config surface window PkgConfig::GUI_CAIRO)
