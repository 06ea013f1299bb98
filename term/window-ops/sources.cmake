# Window operations and reports, and the rectangular-area checksum.
list(APPEND TERM_SOURCES
  window-ops/rectangle-checksum.cpp
  window-ops/window-ops.cpp)
list(APPEND TERM_TEST_SOURCES
  window-ops/tests/window-ops-test.cpp)
