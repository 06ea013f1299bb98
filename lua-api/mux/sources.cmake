# The Lua objects over the multiplexer: the shared id-handle frame, the Mux lookups, value conversions, MuxPane with its split and move methods, MuxTab, MuxWindow, MuxDomain, the corvane.mux module, and the spawn records.
list(APPEND LUA_API_SOURCES
  mux/id-object.cpp
  mux/lua-values.cpp
  mux/mux-access.cpp
  mux/semantic-zones.cpp
  mux/pane-text.cpp
  mux/pane-read-methods.cpp
  mux/pane-input-methods.cpp
  mux/pane-text-methods.cpp
  mux/mux-pane.cpp
  mux/mux-window.cpp
  mux/mux-module.cpp
  mux/mux-tab.cpp
  mux/mux-domain.cpp
  mux/spawn-records.cpp
  mux/async-method.cpp
  mux/detailed-error.cpp
  mux/pane-split.cpp)
list(APPEND LUA_API_DEPS url mux vantile escape_parser dynamic_value utf8 executor config pty logging)
