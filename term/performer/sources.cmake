# The performer: routing of parsed actions, printing and the control codes.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TERM_UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
list(APPEND TERM_SOURCES
  performer/action-logger.cpp
  performer/charsets.cpp
  performer/cluster-bound.cpp
  performer/control-codes.cpp
  performer/nfc.cpp
  performer/pending-handlers.cpp
  performer/performer.cpp
  performer/printed-tail.cpp
  performer/printing.cpp)
list(APPEND TERM_DEPS PkgConfig::TERM_UTF8PROC)
