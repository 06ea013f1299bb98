# The Lua objects over the multiplexer: the shared id-handle frame, the Mux lookups, value conversions and MuxPane.
list(APPEND LUA_API_SOURCES
  mux/id-object.cpp
  mux/lua-values.cpp
  mux/mux-access.cpp
  mux/working-dir-url.cpp
  mux/semantic-zones.cpp
  mux/pane-text.cpp
  mux/pane-read-methods.cpp
  mux/pane-input-methods.cpp
  mux/pane-text-methods.cpp
  mux/mux-pane.cpp
  mux/pending-objects.cpp)
list(APPEND LUA_API_DEPS mux vantile escape_parser dynamic_value utf8)
