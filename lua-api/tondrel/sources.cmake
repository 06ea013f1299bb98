# The Tondrel layer: the embedded tondrel and tondrel.core Lua texts, their registration, and private context files.
tondrel_embed_files(lua_api_tondrel_texts
  NAMESPACE lua_api FUNCTION embedded_tondrel_files
  HEADER lua-api/tondrel/embedded-module.h TYPE EmbeddedTondrelFile
  FILES "${CMAKE_CURRENT_SOURCE_DIR}/tondrel/tondrel.lua"
        "${CMAKE_CURRENT_SOURCE_DIR}/tondrel/tondrel-core.lua")
list(APPEND LUA_API_SOURCES
  tondrel/private-file.cpp
  tondrel/tondrel-layer.cpp
  $<TARGET_OBJECTS:lua_api_tondrel_texts>)
