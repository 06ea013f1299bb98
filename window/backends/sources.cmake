# Back ends: the one-time choice of the window-system connection at start-up, Wayland first when allowed, else X11.
list(APPEND WINDOW_SOURCES
  backends/open-connection.cpp
  backends/wayland-attempt.cpp)
list(APPEND WINDOW_PRIVATE_DEPS startup_env)
