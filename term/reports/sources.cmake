# Device queries and their answers, XTGETTCAP with the built-in terminfo
# entry, and the soft reset.
list(APPEND TERM_SOURCES
  reports/builtin-terminfo.cpp
  reports/device-reports.cpp
  reports/soft-reset.cpp
  reports/xtgettcap.cpp)
list(APPEND TERM_DEPS terminfo)
