# The render state one window paints through (the glyph cache with its atlas and utility sprites over the render layers and the OpenGL glyph program) and the OpenGL draw of its layers.
list(APPEND GUI_SOURCES
  render-state/util-sprites.cpp
  render-state/render-state.cpp
  render-state/gl-draw.cpp)
list(APPEND GUI_DEPS window config font)
