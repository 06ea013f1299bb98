# tools: the imgcat, record and replay subcommands on the program's command line
list(APPEND CLI_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tool-subcommands.cpp)
