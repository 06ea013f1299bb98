# daemon: the pid file, the double fork and running the program again
list(APPEND MUX_SERVER_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/daemonize.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reexec.cpp)
