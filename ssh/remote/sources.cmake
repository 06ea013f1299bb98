# The remote pty, child and killer handed to the rest of the system.
list(APPEND SSH_SOURCES
  remote/ssh-child.cpp
  remote/ssh-pty.cpp)
