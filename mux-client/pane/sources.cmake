# pane/: the client pane, its mouse queue and its render cache.
list(APPEND MUX_CLIENT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/client-pane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line-images.cpp
  ${CMAKE_CURRENT_LIST_DIR}/local-echo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paste-wrap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/renderable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/server-layout-scope.cpp)
