# Wayland: the connection with its globals and event loop, outputs as screens, the seat with keyboard (libxkbcommon keymaps from the compositor, key repeat), pointer (shapes from the Xcursor theme) and text input, xdg-shell windows with their configure, paint and OpenGL through wayland-egl, the clipboard and the primary selection through pipes, background blur through KDE's blur protocol, the screens from wlroots' output manager where it is enabled, and the client protocol code wayland-scanner generates from Debian's protocol files at build time.
pkg_check_modules(WINDOW_WAYLAND REQUIRED IMPORTED_TARGET wayland-client wayland-egl)
pkg_get_variable(WINDOW_WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
if(NOT WINDOW_WAYLAND_PROTOCOLS_DIR)
  message(FATAL_ERROR "wayland-protocols is not installed (scripts/install-deps)")
endif()

# KDE's blur protocol comes with Debian's plasma-wayland-protocols.
find_package(PlasmaWaylandProtocols REQUIRED)
if(NOT TONDREL_WLR_PROTOCOLS_DIR)
  message(FATAL_ERROR "wlroots' protocol files are not installed: librust-wayland-protocols-dev (scripts/install-deps)")
endif()

set(WINDOW_WAYLAND_GENERATED_DIR "${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols")
tondrel_wayland_protocols(WINDOW_SOURCES "${WINDOW_WAYLAND_GENERATED_DIR}"
  "${WINDOW_WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml"
  "${WINDOW_WAYLAND_PROTOCOLS_DIR}/unstable/xdg-decoration/xdg-decoration-unstable-v1.xml"
  "${WINDOW_WAYLAND_PROTOCOLS_DIR}/unstable/xdg-output/xdg-output-unstable-v1.xml"
  "${WINDOW_WAYLAND_PROTOCOLS_DIR}/unstable/primary-selection/primary-selection-unstable-v1.xml"
  "${WINDOW_WAYLAND_PROTOCOLS_DIR}/unstable/text-input/text-input-unstable-v3.xml"
  "${PLASMA_WAYLAND_PROTOCOLS_DIR}/blur.xml"
  "${TONDREL_WLR_PROTOCOLS_DIR}/wlr-output-management-unstable-v1.xml")

list(APPEND WINDOW_SOURCES
  wayland/clipboard-pipes.cpp
  wayland/content-size.cpp
  wayland/global-table.cpp
  wayland/kde-blur.cpp
  wayland/key-repeat.cpp
  wayland/output-heads.cpp
  wayland/scroll-remainder.cpp
  wayland/wayland-clipboard.cpp
  wayland/wayland-connection.cpp
  wayland/wayland-cursor.cpp
  wayland/wayland-loop.cpp
  wayland/wayland-output-manager.cpp
  wayland/wayland-outputs.cpp
  wayland/wayland-seat.cpp
  wayland/wayland-window.cpp
  wayland/wayland-window-ops.cpp)
list(APPEND WINDOW_DEPS PkgConfig::WINDOW_WAYLAND)
list(APPEND WINDOW_INCLUDE_DIRS "${WINDOW_WAYLAND_GENERATED_DIR}")
