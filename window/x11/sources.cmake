# X11: the connection over Xlib and libxcb with its extensions, atoms, visual, keyboard and settings (XSETTINGS, X resources, DPI), screens through RandR, the event loop and its routing, the windows with their events, coalesced delivery and operations, frames put on the window as pixels, selections and drops, pointer cursors from Xcursor themes, and the input method over xcb-imdkit.
list(APPEND WINDOW_SOURCES
  x11/atoms.cpp
  x11/cursor-theme.cpp
  x11/event-routing.cpp
  x11/text-decode.cpp
  x11/visual.cpp
  x11/request-checks.cpp
  x11/xcb-request.cpp
  x11/xrm.cpp
  x11/xsettings.cpp
  x11/xcursor-file.cpp
  x11/xim-client.cpp
  x11/x-connection.cpp
  x11/x-cursor-state.cpp
  x11/x-connection-loop.cpp
  x11/x-screens.cpp
  x11/x-window.cpp
  x11/x-window-events.cpp
  x11/x-window-gpu.cpp
  x11/x-pixel-backend.cpp
  x11/x-window-ops.cpp
  x11/x-window-pending.cpp
  x11/x-window-selection.cpp
  x11/x-window-dnd.cpp
  x11/uri-list.cpp)
list(APPEND WINDOW_DEPS PkgConfig::WINDOW_X11)
# Xlib's macros (None, Bool, min, max) would reach the files after it in a batch.
set_source_files_properties(x11/x-connection.cpp x11/x-connection-loop.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
