# Settings portal: the desktop's appearance settings read from the XDG desktop portal over the D-Bus session bus, the process's cache of the appearance, and the watcher that follows its changes.
list(APPEND WINDOW_SOURCES
  portal/settings-portal.cpp
  portal/appearance-cache.cpp
  portal/appearance-watcher.cpp)
list(APPEND WINDOW_DEPS lazy_sdbus)
# The tests' fake portal speaks sd-bus itself.
list(APPEND WINDOW_TEST_DEPS PkgConfig::WINDOW_SYSTEMD)
