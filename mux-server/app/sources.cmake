# app: the command line, the order of the start-up steps and how the server ends on an error
list(APPEND MUX_SERVER_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/command-line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fatal-errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run.cpp)
