# Downloads: files that programs in panes send, saved under safe names in the
# user's download directory within each pane's budget and announced with a
# desktop notification.
list(APPEND GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/download-budget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/download-directory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save-to-downloads.cpp)
list(APPEND GUI_DEPS startup_env desktop_notify utf8)
