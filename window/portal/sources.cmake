# Settings portal: the desktop's appearance settings read from the XDG desktop portal over the D-Bus session bus, and their changes.
list(APPEND WINDOW_SOURCES
  portal/settings-portal.cpp)
list(APPEND WINDOW_DEPS PkgConfig::WINDOW_SYSTEMD)
