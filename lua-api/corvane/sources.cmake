# The corvane module: building a Lua context, the module's core functions, and the action constructor.
list(APPEND LUA_API_SOURCES
  corvane/text-functions.cpp
  corvane/core-functions.cpp
  corvane/config-builder.cpp
  corvane/font-functions.cpp
  corvane/config-glue.cpp
  corvane/action-constructor.cpp
  corvane/lua-context.cpp)
list(APPEND LUA_API_TEST_SOURCES
  corvane/tests/text-functions-test.cpp
  corvane/tests/lua-context-test.cpp
  corvane/tests/fixtures-test.cpp
  corvane/tests/config-builder-test.cpp
  corvane/tests/font-functions-test.cpp
  corvane/tests/config-glue-test.cpp
  corvane/tests/action-constructor-test.cpp)
list(APPEND LUA_API_DEPS config pty startup_env utf8 errors)
