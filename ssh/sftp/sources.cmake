# SFTP: the caller API, its handles and the session thread's dispatcher.
list(APPEND SSH_SOURCES
  sftp/sftp-dispatch.cpp
  sftp/sftp.cpp)
