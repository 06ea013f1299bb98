# pki: the certificate authority of TLS clients, its certificate files and GetTlsCreds
list(APPEND MUX_SERVER_SESSIONS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/certificates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/private-files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pki.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tls-creds.cpp)
list(APPEND MUX_SERVER_SESSIONS_PRIVATE_DEPS lazy_openssl)
