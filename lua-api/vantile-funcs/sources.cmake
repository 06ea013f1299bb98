# The text-formatting functions of the corvane module and the escape rendering for the built-in terminal description.
tondrel_embed_files(lua_api_builtin_description
  NAMESPACE lua_api::vantile_funcs FUNCTION embedded_descriptions
  HEADER lua-api/vantile-funcs/embedded-description.h TYPE EmbeddedDescription
  FILES "${CMAKE_CURRENT_SOURCE_DIR}/vantile-funcs/data/xterm-256color.terminfo")
list(APPEND LUA_API_SOURCES
  vantile-funcs/format-item.cpp
  vantile-funcs/escape-rendering.cpp
  vantile-funcs/text-cells.cpp
  vantile-funcs/modifier-permutations.cpp
  vantile-funcs/lua-arguments.cpp
  vantile-funcs/nerd-fonts-object.cpp
  vantile-funcs/vantile-funcs.cpp
  $<TARGET_OBJECTS:lua_api_builtin_description>)
list(APPEND LUA_API_DEPS vantile surface cell color escape_parser input_types dynamic_value utf8 config errors)
