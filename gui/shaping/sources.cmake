# Shaping: the window's cache of shaped clusters over the font stack, and the glyphs, sprites and built-in blocks line rendering takes from the glyph cache.
list(APPEND GUI_SOURCES
  shaping/shape-cache.cpp
  shaping/cluster-shape.cpp
  shaping/glyph-cache-source.cpp)
list(APPEND GUI_DEPS font lfucache metrics)
