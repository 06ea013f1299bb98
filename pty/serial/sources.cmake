# Serial ports as pseudo-terminals: the device in raw mode with verified line settings, its reader, writer and connection child, and how the line was lost.
list(APPEND PTY_SOURCES
  serial/line-loss.cpp
  serial/serial-child.cpp
  serial/serial-port.cpp
  serial/serial-pty.cpp)
# The kernel's termios2 header cannot share a translation unit with <termios.h>.
set_source_files_properties(serial/serial-port.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
