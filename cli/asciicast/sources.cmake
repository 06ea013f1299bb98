# asciicast: the recording format, the recorder (record) and the player (replay)
find_package(PkgConfig REQUIRED)
pkg_check_modules(CLI_NLOHMANN_JSON REQUIRED IMPORTED_TARGET nlohmann_json)
list(APPEND CLI_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/asciicast-format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asciicast-reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output-events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session-threads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record-command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play-command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/explain.cpp)
list(APPEND CLI_APP_DEPS utf8 pty config mux escape_parser)
list(APPEND CLI_APP_PRIVATE_DEPS PkgConfig::CLI_NLOHMANN_JSON)
if(NOT TARGET PkgConfig::CLI_UTF8PROC)
  pkg_check_modules(CLI_UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
endif()
list(APPEND CLI_APP_PRIVATE_DEPS PkgConfig::CLI_UTF8PROC)
