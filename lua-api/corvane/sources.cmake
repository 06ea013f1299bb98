# The corvane module: building a Lua context, the module's core functions, the action constructor, and event emissions as tasks.
list(APPEND LUA_API_SOURCES
  corvane/text-functions.cpp
  corvane/core-functions.cpp
  corvane/config-builder.cpp
  corvane/font-functions.cpp
  corvane/config-glue.cpp
  corvane/action-constructor.cpp
  corvane/lua-context.cpp
  corvane/emit-event.cpp)
list(APPEND LUA_API_DEPS config executor pty startup_env utf8 errors)
