# imgcat: images shown inline: reading, resizing with five filters, re-encoding, the escape
find_package(PkgConfig REQUIRED)
pkg_check_modules(CLI_LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(CLI_LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
list(APPEND CLI_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/imgcat-command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/imgcat-values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image-rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image-resize.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image-encode.cpp)
list(APPEND CLI_APP_DEPS cell escape_parser vantile surface)
list(APPEND CLI_APP_PRIVATE_DEPS PkgConfig::CLI_LIBPNG PkgConfig::CLI_LIBJPEG)
