# unix-tty: the controlling terminal: the raw handle, the full terminal with its output buffer and input, the probe
list(APPEND CLI_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/raw-tty.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unix-terminal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal-prober.cpp)
list(APPEND CLI_APP_DEPS pty vantile escape_parser surface)
