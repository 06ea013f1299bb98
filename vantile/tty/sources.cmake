# The terminal device interface and its implementation on the process's own tty.
list(APPEND VANTILE_SOURCES
  tty/tty-terminal.cpp)
