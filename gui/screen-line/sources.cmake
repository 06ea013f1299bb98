# Screen lines: one terminal line turned into quads (backgrounds, decorations, selection, cursor, glyph pieces, images).
list(APPEND GUI_SOURCES
  screen-line/line-layout.cpp
  screen-line/glyph-pieces.cpp)
list(APPEND GUI_DEPS surface bidi)
