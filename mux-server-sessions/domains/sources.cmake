# domains: the domains the configuration describes, and the constructors other libraries register for them
list(APPEND MUX_SERVER_SESSIONS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/domain-constructors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/update-domains.cpp)
