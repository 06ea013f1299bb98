# Window operations and reports, the title stack, and the rectangular-area checksum.
list(APPEND TERM_SOURCES
  window-ops/rectangle-checksum.cpp
  window-ops/title-stack.cpp
  window-ops/window-ops.cpp)
