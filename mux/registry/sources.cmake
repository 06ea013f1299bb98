# The registry: windows, tabs, panes and domains by id, clients and workspaces, spawn domains, new tabs and splits, moving panes, removal and pruning.
list(APPEND MUX_SOURCES
  registry/mux.cpp
  registry/mux-notify.cpp
  registry/mux-clients.cpp
  registry/mux-spawn.cpp
  registry/mux-spawn-tab.cpp
  registry/mux-split.cpp
  registry/mux-remove.cpp
  registry/mux-tab-host.cpp)
list(APPEND MUX_DEPS config utf8)
