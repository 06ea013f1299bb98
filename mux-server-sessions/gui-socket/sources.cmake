# gui-socket: the GUI's own socket, its listener thread, the per-display link and the hand-off decision
list(APPEND MUX_SERVER_SESSIONS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/gui-sock-symlink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gui-socket-listener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/publish-decision.cpp)
