# local: the unix-socket listener of a unix domain, its accept loop and the sockets this process listens on
list(APPEND MUX_SERVER_SESSIONS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/socket-directory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/local-listener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/own-sockets.cpp)
