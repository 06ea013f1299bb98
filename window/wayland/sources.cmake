# Wayland: the connection with its globals and event loop, outputs as screens, the seat with keyboard (libxkbcommon keymaps from the compositor, key repeat), pointer (shapes from the Xcursor theme) and text input, xdg-shell windows with their configure, paint and OpenGL through wayland-egl, the clipboard and the primary selection through pipes, background blur through KDE's blur protocol, and the client protocol code wayland-scanner generates from Debian's protocol files at build time.
pkg_check_modules(WINDOW_WAYLAND REQUIRED IMPORTED_TARGET wayland-client wayland-egl)
pkg_get_variable(WINDOW_WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_program(WINDOW_WAYLAND_SCANNER wayland-scanner REQUIRED)
if(NOT WINDOW_WAYLAND_PROTOCOLS_DIR)
  message(FATAL_ERROR "wayland-protocols is not installed (scripts/install-deps)")
endif()

# KDE's blur protocol comes with Debian's plasma-wayland-protocols.
find_package(PlasmaWaylandProtocols REQUIRED)

set(WINDOW_WAYLAND_GENERATED_DIR "${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols")
file(MAKE_DIRECTORY "${WINDOW_WAYLAND_GENERATED_DIR}")
foreach(xml IN ITEMS
    "${WINDOW_WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml"
    "${WINDOW_WAYLAND_PROTOCOLS_DIR}/unstable/xdg-decoration/xdg-decoration-unstable-v1.xml"
    "${WINDOW_WAYLAND_PROTOCOLS_DIR}/unstable/xdg-output/xdg-output-unstable-v1.xml"
    "${WINDOW_WAYLAND_PROTOCOLS_DIR}/unstable/primary-selection/primary-selection-unstable-v1.xml"
    "${WINDOW_WAYLAND_PROTOCOLS_DIR}/unstable/text-input/text-input-unstable-v3.xml"
    "${PLASMA_WAYLAND_PROTOCOLS_DIR}/blur.xml")
  get_filename_component(stem "${xml}" NAME_WE)
  set(header "${WINDOW_WAYLAND_GENERATED_DIR}/${stem}-client-protocol.h")
  set(code "${WINDOW_WAYLAND_GENERATED_DIR}/${stem}-protocol.c")
  add_custom_command(OUTPUT "${header}"
    COMMAND "${WINDOW_WAYLAND_SCANNER}" client-header "${xml}" "${header}"
    DEPENDS "${xml}" VERBATIM)
  add_custom_command(OUTPUT "${code}"
    COMMAND "${WINDOW_WAYLAND_SCANNER}" private-code "${xml}" "${code}"
    DEPENDS "${xml}" VERBATIM)
  list(APPEND WINDOW_SOURCES "${header}" "${code}")
endforeach()

list(APPEND WINDOW_SOURCES
  wayland/clipboard-pipes.cpp
  wayland/content-size.cpp
  wayland/global-table.cpp
  wayland/kde-blur.cpp
  wayland/key-repeat.cpp
  wayland/scroll-remainder.cpp
  wayland/wayland-clipboard.cpp
  wayland/wayland-connection.cpp
  wayland/wayland-cursor.cpp
  wayland/wayland-loop.cpp
  wayland/wayland-outputs.cpp
  wayland/wayland-seat.cpp
  wayland/wayland-window.cpp
  wayland/wayland-window-ops.cpp)
list(APPEND WINDOW_DEPS PkgConfig::WINDOW_WAYLAND)
list(APPEND WINDOW_INCLUDE_DIRS "${WINDOW_WAYLAND_GENERATED_DIR}")
