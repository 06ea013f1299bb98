# Rendering: vertices and quads, the quad allocators (GPU-mapped and
# recorded), the layers with their rotating vertex buffers, the render
# contexts (OpenGL, in memory), and the OpenGL glyph
# program (shaders in render/shaders/, embedded at build time) with the frame target,
# read back for the window where the renderer is software (small boxes drawn
# before are sent again as they were read);
# the WebGPU back end's adapter and surface decisions over an interface, and
# the front end that stands in for it.
tondrel_embed_files(gui_render_shaders
  NAMESPACE gui::render FUNCTION embedded_shaders
  HEADER gui/render/shader-sources.h TYPE ShaderFile
  FILES "${CMAKE_CURRENT_SOURCE_DIR}/render/shaders/glyph-colour.glsl"
        "${CMAKE_CURRENT_SOURCE_DIR}/render/shaders/glyph-vertex.glsl"
        "${CMAKE_CURRENT_SOURCE_DIR}/render/shaders/glyph-fragment.glsl")

# OpenGL entry points, resolved for the current context (desktop or GLES).
pkg_check_modules(GUI_EPOXY REQUIRED IMPORTED_TARGET epoxy)

list(APPEND GUI_SOURCES
  render/quad.cpp
  render/heap-quad-allocator.cpp
  render/vertex-buffer-set.cpp
  render/render-layer.cpp
  render/layer-list.cpp
  render/render-error.cpp
  render/memory-render-context.cpp
  render/gl-objects.cpp
  render/gl-program.cpp
  render/program-binaries.cpp
  render/gl-draw-state.cpp
  render/gl-render-context.cpp
  render/frame-damage.cpp
  render/leading-fills.cpp
  render/program-runs.cpp
  render/frame-memo.cpp
  render/gl-frame-target.cpp
  render/software-renderer.cpp
  render/window-buffer.cpp
  render/shader-sources.cpp
  render/webgpu-state.cpp
  render/front-end.cpp
  $<TARGET_OBJECTS:gui_render_shaders>)
list(APPEND GUI_DEPS metrics window config font lfucache startup_env PkgConfig::GUI_EPOXY)
# The OpenGL tests draw into an offscreen context.
list(APPEND GUI_TEST_DEPS test_support_gl)
