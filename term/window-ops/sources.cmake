# Window operations and reports, and the rectangular-area checksum.
list(APPEND TERM_SOURCES
  window-ops/rectangle-checksum.cpp
  window-ops/window-ops.cpp)
