# sessionhandler: routing of requests, replies, pane change pushes and the request handlers
list(APPEND MUX_SERVER_SESSIONS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/reply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pane-push.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session-handler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/client-sizes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout-requests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pane-requests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spawn-requests.cpp)
