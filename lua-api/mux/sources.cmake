# The Lua objects over the multiplexer: the shared id-handle frame, the Mux lookups, value conversions and MuxPane.
list(APPEND LUA_API_SOURCES
  mux/id-object.cpp
  mux/lua-values.cpp
  mux/mux-access.cpp
  mux/mux-pane.cpp
  mux/pending-objects.cpp)
list(APPEND LUA_API_DEPS mux utf8)
