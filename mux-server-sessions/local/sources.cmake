# local: the unix-socket listener of a unix domain and its accept loop
list(APPEND MUX_SERVER_SESSIONS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/socket-directory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/local-listener.cpp)
