# Start-up of every program: the environment bootstrap and the wiring of configuration loading to Lua contexts.
list(APPEND LUA_API_SOURCES
  startup/bootstrap.cpp
  startup/program-modules.cpp
  startup/config-loading.cpp)
list(APPEND LUA_API_DEPS config startup_env)
