# domains: the domains the configuration describes
list(APPEND MUX_SERVER_SESSIONS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/update-domains.cpp)
