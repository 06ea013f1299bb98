# dispatch: the connection loop of one session, its outbound queue and the readiness thread its stream waits on
list(APPEND MUX_SERVER_SESSIONS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/reactor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session-stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/socket-stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session-queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notification-pdu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process-async.cpp)
