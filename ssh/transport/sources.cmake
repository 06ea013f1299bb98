# The socket a session runs over: TCP, a ProxyCommand, or a channel of a
# jump host's session.
list(APPEND SSH_SOURCES
  transport/jump-host.cpp
  transport/proxy-errors.cpp
  transport/transport.cpp)
