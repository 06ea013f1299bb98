# domain/: the client domain, attach and reconcile, and the tasks that
# apply the server's pushes.
list(APPEND MUX_CLIENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/attach.cpp
  ${CMAKE_CURRENT_LIST_DIR}/client-domain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/domain-tasks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/forwarding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tab-placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unilateral.cpp)
