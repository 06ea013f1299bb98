# Screen lines: one terminal line turned into quads (backgrounds, decorations, selection, cursor, glyph pieces).
list(APPEND GUI_SOURCES
  screen-line/glyph-pieces.cpp
  screen-line/filled-rectangle.cpp
  screen-line/render-screen-line.cpp
  screen-line/poly-quad.cpp
  screen-line/image-quad.cpp)
list(APPEND GUI_DEPS surface bidi metrics)
