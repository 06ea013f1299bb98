# Rendering: vertices and quads, the quad allocators (GPU-mapped and
# recorded), the layers with their rotating vertex buffers, and the render
# contexts that make the buffers (in memory here).
list(APPEND GUI_SOURCES
  render/quad.cpp
  render/heap-quad-allocator.cpp
  render/vertex-buffer-set.cpp
  render/render-layer.cpp
  render/layer-list.cpp
  render/render-error.cpp
  render/memory-render-context.cpp)
list(APPEND GUI_DEPS metrics window)
