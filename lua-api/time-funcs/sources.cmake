# Time functions of the corvane module: the Time object, formatting and parsing of date-times, sunrise and sunset, sleep_ms, call_after.
list(APPEND LUA_API_SOURCES
  time-funcs/instant.cpp
  time-funcs/time-format.cpp
  time-funcs/time-parse.cpp
  time-funcs/sun-times.cpp
  time-funcs/sleep-timer.cpp
  time-funcs/lua-arguments.cpp
  time-funcs/time-object.cpp
  time-funcs/scheduled-callbacks.cpp
  time-funcs/time-functions.cpp)
list(APPEND LUA_API_DEPS startup_env utf8 errors fmt::fmt)
