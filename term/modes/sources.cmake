# Terminal modes: the Modes value (mouse modes grouped), DEC private and ANSI
# modes set, reset and queried (DECRQM), the alternate screen, and the xterm
# key-modifier control and its query.
list(APPEND TERM_SOURCES
  modes/alternate-screen.cpp
  modes/csi-mode.cpp
  modes/key-modifier-query.cpp
  modes/mode-query.cpp)
