# The Lua objects of the GUI: GuiWin with its requests awaited on the window's turn, corvane.gui, and desktop toasts from Lua.
list(APPEND GUI_SOURCES
  lua-gui/window-request.cpp
  lua-gui/toast.cpp
  lua-gui/gui-win-methods.cpp
  lua-gui/gui-win-requests.cpp
  lua-gui/gui-module.cpp)
list(APPEND GUI_DEPS lua_api lua_support mux window config)
