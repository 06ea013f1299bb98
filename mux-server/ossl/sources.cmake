# ossl: the TLS listeners, their peer check and the TLS stream of a session
list(APPEND MUX_SERVER_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/async-ssl-stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tls-acceptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tls-listener.cpp)
list(APPEND MUX_SERVER_APP_DEPS lazy_openssl)
