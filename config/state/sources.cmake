# The configuration state: the published Config with its generation, reloads, their subscribers and error callback, and the start-up load.
list(APPEND CONFIG_SOURCES
  state/config-handle.cpp
  state/error-callback.cpp
  state/handler-errors.cpp
  state/config-state.cpp
  state/common-init.cpp)
list(APPEND CONFIG_DEPS lua_support logging)
