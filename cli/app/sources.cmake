# app: the command line, the start-up order, the GUI hand-over and how the program ends on an error
list(APPEND CLI_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cli11-values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command-line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gui-handover.cpp
  ${CMAKE_CURRENT_LIST_DIR}/init-config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminate.cpp)
list(APPEND CLI_APP_DEPS cmdline gui_subcommands config lua_api lua_support mux executor pty
  startup_env utf8 fmt::fmt)
