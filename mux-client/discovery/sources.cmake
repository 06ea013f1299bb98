# discovery/: running GUIs and the hand-off of a start request to one.
list(APPEND MUX_CLIENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/gui-discovery.cpp)
