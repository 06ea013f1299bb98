# ossl: the TLS listeners, their peer check and the TLS stream of a session
find_package(OpenSSL 3 REQUIRED)
list(APPEND MUX_SERVER_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/async-ssl-stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tls-acceptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tls-listener.cpp)
list(APPEND MUX_SERVER_APP_DEPS OpenSSL::SSL OpenSSL::Crypto)
