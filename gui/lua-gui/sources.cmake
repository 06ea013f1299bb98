# The Lua objects of the GUI: the table of open windows and their GuiWin objects with the requests awaited on the window's turn, corvane.gui with the default key bindings and the graphics adapters, and desktop toasts from Lua.
list(APPEND GUI_SOURCES
  lua-gui/window-request.cpp
  lua-gui/toast.cpp
  lua-gui/gui-win.cpp
  lua-gui/gui-win-methods.cpp
  lua-gui/gui-win-requests.cpp
  lua-gui/gui-module.cpp
  lua-gui/lua-dimensions.cpp
  lua-gui/default-key-records.cpp
  lua-gui/gpu-records.cpp)
list(APPEND GUI_DEPS lua_api lua_support mux window config desktop_notify)
