# The socket a session runs over: TCP or a ProxyCommand.
list(APPEND SSH_SOURCES
  transport/transport.cpp)
