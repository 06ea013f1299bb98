# Start-up: the command line, the order of the start-up steps, the Mux of
# the GUI with its configured domains, the hand-off to a running GUI, the
# start-up task with its socket and Lua events, the heap trimmed once start-up
# has settled, the quit signals, and fatal errors.
list(APPEND GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/command-line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fatal-errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/heap-trim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quit-signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/running-gui-offer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup-mux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ssh-start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup-task.cpp
  ${CMAKE_CURRENT_LIST_DIR}/term-window-maker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run.cpp)
list(APPEND GUI_DEPS cmdline gui_subcommands lua_api lua_support config mux window executor
  blob_store startup_env pty dynamic_value mux_client mux_server_sessions desktop_notify ssh)
