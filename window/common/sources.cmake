# Common: window events and their per-window sender, the pointer shapes, the options the layer reads, the GUI thread's spawn queue, timers and the wait awake for a key's answer, the pacing of frames, the window handle and its operations as tasks on the GUI thread, the connection slot, screens and the resolution of requested window geometry, and the histogram recorder.
list(APPEND WINDOW_SOURCES
  common/connection.cpp
  common/frame-pacer.cpp
  common/awaited-wake.cpp
  common/gui-timers.cpp
  common/mouse-cursor.cpp
  common/native-window.cpp
  common/portal-appearance.cpp
  common/spawn-queue.cpp
  common/window-config.cpp
  common/window-event.cpp
  common/window-event-sender.cpp
  common/geometry.cpp)
list(APPEND WINDOW_DEPS executor metrics)
