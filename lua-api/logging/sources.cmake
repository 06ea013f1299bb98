# Logging functions of the corvane module and the global print.
list(APPEND LUA_API_SOURCES
  logging/logging-functions.cpp)
list(APPEND LUA_API_DEPS logging utf8 errors)
