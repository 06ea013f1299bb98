# The glyph cache: glyphs rasterized once into the window's atlas, scaled to
# their cells, with the maps of the other sprites that share the atlas.
list(APPEND GUI_SOURCES
  glyph-cache/glyph-key.cpp
  glyph-cache/glyph-cache.cpp
  glyph-cache/block-sprites.cpp)
list(APPEND GUI_DEPS font lfucache config)
list(APPEND GUI_TEST_DEPS test_support_fontconfig)
