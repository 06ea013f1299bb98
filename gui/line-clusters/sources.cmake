# Line clusters: how a line's flags shape its drawing (double size, bidi direction), its runs of equal attributes with their style, colours, decoration and shaped glyphs, cached per line content.
list(APPEND GUI_SOURCES
  line-clusters/cell-color.cpp
  line-clusters/line-layout.cpp
  line-clusters/line-shape-cache.cpp
  line-clusters/prepare-line-clusters.cpp)
list(APPEND GUI_DEPS cell term lfucache surface bidi)
