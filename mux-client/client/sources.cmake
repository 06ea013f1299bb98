# client/: the connection, its transports (unix, proxy, SSH, TLS with its
# bootstrap over SSH), request dispatch and reconnection.
list(APPEND MUX_CLIENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/caller-loop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/child-process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/client-connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/client-errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/client-loop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/client-rpc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote-command-end.cpp
  ${CMAKE_CURRENT_LIST_DIR}/request-queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ssh-connect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tls-bootstrap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tls-connect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tls-stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transport-stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unix-connect.cpp)
list(APPEND MUX_CLIENT_PRIVATE_DEPS lazy_openssl startup_env ssh ssh_config)
