# Input map: a window's key tables, leader and mouse bindings built from the configuration, with the built-in mouse and copy-mode bindings.
list(APPEND GUI_SOURCES
  input-map/copy-mode-tables.cpp
  input-map/default-mouse-bindings.cpp
  input-map/input-map.cpp)
list(APPEND GUI_DEPS config input_types)
list(APPEND GUI_TEST_DEPS startup_env)
