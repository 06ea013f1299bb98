# Commands: the title, description, default keys, menu path and icon of every action, and the list of default actions.
list(APPEND GUI_SOURCES
  commands/command-def.cpp
  commands/command-texts.cpp
  commands/default-actions.cpp
  commands/derive-editing.cpp
  commands/derive-shell.cpp
  commands/derive-tabs-windows.cpp
  commands/key-expansion.cpp)
list(APPEND GUI_DEPS config input_types logging mux)
