# Serial ports as pseudo-terminals: the device in raw mode with verified line settings, its reader, writer and connection child.
list(APPEND PTY_SOURCES
  serial/serial-child.cpp
  serial/serial-port.cpp
  serial/serial-pty.cpp)
