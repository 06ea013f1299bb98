# Common: window events, screens and the resolution of requested window geometry, and the histogram recorder.
list(APPEND WINDOW_SOURCES
  common/geometry.cpp
  common/histograms.cpp)
list(APPEND WINDOW_TEST_SOURCES
  common/tests/geometry-test.cpp)
