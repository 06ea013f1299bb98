# The libssh back end: connection, host key, authentication, channels, SFTP.
list(APPEND SSH_SOURCES
  libssh/libssh-auth.cpp
  libssh/libssh-backend.cpp
  libssh/libssh-connect.cpp
  libssh/libssh-host-key.cpp
  libssh/libssh-library.cpp
  libssh/libssh-public-key.cpp
  libssh/libssh-sftp.cpp)
