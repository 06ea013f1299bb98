# Rendering surface changes to escape sequences with the capabilities of a terminfo entry, and the built-in description that the program's own escape text is written for.
tondrel_embed_files(vantile_builtin_description
  NAMESPACE vantile FUNCTION embedded_descriptions
  HEADER vantile/render/builtin-capabilities.h TYPE EmbeddedDescription
  FILES "${CMAKE_CURRENT_SOURCE_DIR}/render/data/xterm-256color.terminfo")
list(APPEND VANTILE_SOURCES
  render/render-text.cpp
  render/terminfo-renderer.cpp
  render/terminfo-change-rendering.cpp
  render/builtin-capabilities.cpp
  render/process-renderer.cpp
  $<TARGET_OBJECTS:vantile_builtin_description>)
