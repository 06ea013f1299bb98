# Select Graphic Rendition: the pen changes of CSI ... m.
list(APPEND TERM_SOURCES sgr/sgr.cpp sgr/direct-sgr.cpp)
list(APPEND TERM_TEST_SOURCES sgr/tests/sgr-test.cpp sgr/tests/direct-sgr-test.cpp)
