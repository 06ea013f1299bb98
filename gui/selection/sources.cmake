# Selection: the word test of double-click selection.
list(APPEND GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/word-char.cpp)
list(APPEND GUI_DEPS config)
