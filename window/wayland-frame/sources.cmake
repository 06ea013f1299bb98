# The frame a Wayland window draws itself where the compositor draws none: the layout of the title bar, its buttons and the resize margins with their hit-testing, the pointer's clicks and drags on them as requests to the compositor, the drawing with cairo and pango into shared memory, and the subsurfaces that show it.
pkg_check_modules(WINDOW_FRAME_DRAW REQUIRED IMPORTED_TARGET cairo)
# pango is opened on the first title drawn (pango-library.h): its headers and
# its soname, not a link.
pkg_check_modules(WINDOW_FRAME_PANGO REQUIRED pangocairo)
tondrel_soname(pangocairo_soname "${WINDOW_FRAME_PANGO_LINK_LIBRARIES}")
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/pango-library.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "TONDREL_PANGOCAIRO_SONAME=\"${pangocairo_soname}\"")
list(APPEND WINDOW_PRIVATE_INCLUDE_DIRS ${WINDOW_FRAME_PANGO_INCLUDE_DIRS})
list(APPEND WINDOW_SOURCES
  wayland-frame/csd-frame.cpp
  wayland-frame/frame-actions.cpp
  wayland-frame/frame-input.cpp
  wayland-frame/frame-layout.cpp
  wayland-frame/frame-paint.cpp
  wayland-frame/frame-pointer.cpp
  wayland-frame/pango-library.cpp)
list(APPEND WINDOW_PRIVATE_DEPS PkgConfig::WINDOW_FRAME_DRAW lazy_library)
# Its tests write what they read back from the screen as PNG files on request. They keep the
# installed fontconfig set-up: the test set-up's FcFini at exit would meet pango's font map,
# whose own thread may still hold fontconfig's caches.
list(APPEND WINDOW_TEST_DEPS test_support_images)
