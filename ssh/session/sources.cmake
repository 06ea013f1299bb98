# The handle, its messages and the session thread: connection, poll loop, request dispatcher.
list(APPEND SSH_SOURCES
  session/channel-pump.cpp
  session/dispatch.cpp
  session/poll-loop.cpp
  session/poll-wait.cpp
  session/session-inner.cpp
  session/session-threads.cpp
  session/session.cpp
  session/socket-io.cpp)
