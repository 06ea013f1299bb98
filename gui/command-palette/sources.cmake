# The command palette: a modal listing every command of the window, recently used first, filtered as the user types.
list(APPEND GUI_SOURCES
  command-palette/command-palette.cpp
  command-palette/list-modal.cpp
  command-palette/palette-list.cpp)
list(APPEND GUI_DEPS lua_api lua_support vantile utf8)
