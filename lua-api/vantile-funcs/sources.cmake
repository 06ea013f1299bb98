# The text-formatting functions of the corvane module and the escape rendering for the built-in terminal description.
list(APPEND LUA_API_SOURCES
  vantile-funcs/format-item.cpp
  vantile-funcs/escape-rendering.cpp
  vantile-funcs/text-cells.cpp
  vantile-funcs/modifier-permutations.cpp
  vantile-funcs/lua-arguments.cpp
  vantile-funcs/nerd-fonts-object.cpp
  vantile-funcs/vantile-funcs.cpp)
list(APPEND LUA_API_DEPS vantile surface cell color escape_parser input_types dynamic_value utf8 config errors)
