# completion: shell-completion scripts built from the command-line definition
list(APPEND CLI_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/completion-specs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell-completion.cpp)
