# The libssh2 back end: connection, host key, authentication, channels, SFTP.
list(APPEND SSH_SOURCES
  libssh2/libssh2-auth.cpp
  libssh2/libssh2-backend.cpp
  libssh2/libssh2-connect.cpp
  libssh2/libssh2-host-key.cpp
  libssh2/libssh2-library.cpp
  libssh2/libssh2-sftp.cpp)
