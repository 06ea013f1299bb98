# The front end: GUI windows kept in line with the Mux's windows, the
# multiplexer notifications and application events it acts on, and
# spawning from the GUI.
list(APPEND GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/gui-front-end.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mux-notifications.cpp
  ${CMAKE_CURRENT_LIST_DIR}/connection-host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spawn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spawn-failure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app-event.cpp)
list(APPEND GUI_DEPS config mux window executor utf8 lua_api desktop_notify)
