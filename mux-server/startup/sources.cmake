# startup: the first work of the main loop, with the "mux-startup" event and the first program
list(APPEND MUX_SERVER_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/startup-task.cpp)
