# The glyph cache: glyphs rasterized once into the window's atlas, scaled to
# their cells, with the maps of the other sprites that share the atlas, and
# the frames of images placed once in it.
list(APPEND GUI_SOURCES
  glyph-cache/glyph-key.cpp
  glyph-cache/glyph-scale.cpp
  glyph-cache/glyph-cache.cpp
  glyph-cache/block-sprites.cpp
  glyph-cache/cached-image.cpp)
list(APPEND GUI_DEPS font lfucache config cell blob_store)
list(APPEND GUI_TEST_DEPS test_support_fontconfig)
