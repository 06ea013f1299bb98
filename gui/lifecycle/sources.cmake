# The window's life-cycle: resize and font scaling, the title, the status timer, following the panes' titles, the reload for a new desktop appearance, Lua window events, and the "format-tab-title" hook of the tab bar.
list(APPEND GUI_SOURCES
  lifecycle/appearance-reload.cpp
  lifecycle/pane-information.cpp
  lifecycle/scale-change.cpp
  lifecycle/status-schedule.cpp
  lifecycle/tab-information.cpp
  lifecycle/tab-title-hook.cpp
  lifecycle/title-watch.cpp
  lifecycle/window-events.cpp
  lifecycle/window-layout.cpp
  lifecycle/window-title.cpp)
list(APPEND GUI_DEPS lua_api lua_support mux url window config utf8)
