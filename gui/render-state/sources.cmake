# The render state one window paints through (the glyph cache with its atlas and utility sprites over the render layers and the OpenGL glyph program), the OpenGL draw of its layers, and the first context's programs made and drawn with ahead.
list(APPEND GUI_SOURCES
  render-state/util-sprites.cpp
  render-state/render-state.cpp
  render-state/gl-draw.cpp
  render-state/gl-warm-up.cpp)
list(APPEND GUI_DEPS window config font)
