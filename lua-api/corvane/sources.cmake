# The corvane module: building a Lua context, the module's core functions, and the action constructor.
list(APPEND LUA_API_SOURCES
  corvane/text-functions.cpp
  corvane/core-functions.cpp
  corvane/config-builder.cpp
  corvane/font-functions.cpp
  corvane/config-glue.cpp
  corvane/action-constructor.cpp
  corvane/lua-context.cpp)
list(APPEND LUA_API_DEPS config pty startup_env utf8 errors)
