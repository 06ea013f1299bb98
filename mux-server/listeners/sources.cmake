# listeners: one thread per unix domain and TLS server, and the sockets removed at SIGTERM
list(APPEND MUX_SERVER_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/socket-cleanup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spawn-listeners.cpp)
