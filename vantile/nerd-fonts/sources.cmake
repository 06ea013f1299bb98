# The Nerd Fonts icons by name: the embedded glyph-name table and the map built from it.
tondrel_embed_files(vantile_nerd_font_glyphs
  NAMESPACE vantile FUNCTION embedded_glyph_tables
  HEADER vantile/nerd-fonts/embedded-glyph-table.h TYPE EmbeddedGlyphTable
  FILES "${CMAKE_CURRENT_SOURCE_DIR}/data/nerd-font-glyphs.tsv")
list(APPEND VANTILE_SOURCES
  nerd-fonts/nerd-font-glyphs.cpp
  $<TARGET_OBJECTS:vantile_nerd_font_glyphs>)
