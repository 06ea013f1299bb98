# Terminal modes: the Modes value (mouse modes grouped), DEC private and ANSI
# modes set, reset and queried (DECRQM), the alternate screen, and the xterm
# key-modifier control.
list(APPEND TERM_SOURCES
  modes/alternate-screen.cpp
  modes/csi-mode.cpp
  modes/mode-query.cpp)
