# Common: window events, the GUI thread's spawn queue, the window handle and its operations as tasks on the GUI thread, the connection slot, screens and the resolution of requested window geometry, and the histogram recorder.
list(APPEND WINDOW_SOURCES
  common/connection.cpp
  common/native-window.cpp
  common/spawn-queue.cpp
  common/geometry.cpp
  common/histograms.cpp)
list(APPEND WINDOW_DEPS executor)
