# imgcat: images shown inline: reading, resizing with five filters, re-encoding, the escape
list(APPEND CLI_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/imgcat-command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/imgcat-values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image-rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image-resize.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image-encode.cpp)
list(APPEND CLI_APP_DEPS cell escape_parser vantile surface)
