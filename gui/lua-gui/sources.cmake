# The Lua objects of the GUI: GuiWin with its requests awaited on the window's turn, corvane.gui with the default key bindings and the graphics adapters, desktop toasts from Lua, and the "format-tab-title" hook of the tab bar.
list(APPEND GUI_SOURCES
  lua-gui/window-request.cpp
  lua-gui/toast.cpp
  lua-gui/gui-win-methods.cpp
  lua-gui/gui-win-requests.cpp
  lua-gui/gui-module.cpp
  lua-gui/lua-dimensions.cpp
  lua-gui/default-key-records.cpp
  lua-gui/gpu-records.cpp
  lua-gui/tab-title-hook.cpp)
list(APPEND GUI_DEPS lua_api lua_support mux window config desktop_notify)
