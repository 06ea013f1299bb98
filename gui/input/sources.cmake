# The window's key and mouse input: key-table stacks, the leader, the key and mouse roads from window events to bindings and panes, over narrow views of the window.
list(APPEND GUI_SOURCES
  input/key-input.cpp
  input/key-table-state.cpp
  input/mouse-click.cpp
  input/mouse-input.cpp)
list(APPEND GUI_DEPS config mux window term input_types lua_api)
