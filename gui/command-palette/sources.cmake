# The command palette: a modal listing every command of the window (the defaults, the launch menu, the domains and workspaces, the bound actions), recently used first, filtered as the user types.
list(APPEND GUI_SOURCES
  command-palette/command-palette.cpp
  command-palette/list-modal.cpp
  command-palette/palette-commands.cpp
  command-palette/palette-list.cpp)
list(APPEND GUI_DEPS lua_api lua_support vantile utf8 mux)
