# The Tondrel layer: the embedded tondrel and tondrel.core Lua texts, their registration, and private context files.
tondrel_embed_files(lua_api_tondrel_texts
  NAMESPACE lua_api FUNCTION embedded_tondrel_files
  HEADER lua-api/tondrel/embedded-module.h TYPE EmbeddedTondrelFile
  FILES "${CMAKE_CURRENT_SOURCE_DIR}/tondrel/tondrel.lua"
        "${CMAKE_CURRENT_SOURCE_DIR}/tondrel/tondrel-core.lua")
# Their compiled chunks, made at build time (lua-support/precompile/).
set(tondrel_compiled "${CMAKE_CURRENT_BINARY_DIR}/generated/tondrel-compiled.cpp")
add_custom_command(OUTPUT "${tondrel_compiled}"
  COMMAND lua_precompile "${tondrel_compiled}" lua-api/tondrel/embedded-module.h lua_api
    compiled_tondrel_files EmbeddedTondrelFile
    tondrel.lua =tondrel-tty/tondrel.lua "${CMAKE_CURRENT_SOURCE_DIR}/tondrel/tondrel.lua"
    tondrel-core.lua =tondrel-tty/tondrel.core.lua "${CMAKE_CURRENT_SOURCE_DIR}/tondrel/tondrel-core.lua"
  DEPENDS lua_precompile "${CMAKE_CURRENT_SOURCE_DIR}/tondrel/tondrel.lua"
    "${CMAKE_CURRENT_SOURCE_DIR}/tondrel/tondrel-core.lua"
  COMMENT "Compiling the Tondrel layer's Lua texts")
list(APPEND LUA_API_SOURCES
  tondrel/private-file.cpp
  tondrel/tondrel-layer.cpp
  "${tondrel_compiled}"
  $<TARGET_OBJECTS:lua_api_tondrel_texts>)
