#pragma once

// pango and its cairo binding, opened the first time a window draws its own
// title bar (lazy-library/): only a Wayland window without the
// compositor's frame draws one, and pango brings a dozen libraries of its
// own (gobject, gio, fribidi, libthai, libmount, ...) that an X11 window, or
// a Wayland window the compositor decorates, would otherwise load and keep
// resident from the start.

#include <pango/pangocairo.h>

#include "errors/error.h"
#include "lazy-library/lazy-library.h"

namespace window::wayland_frame {

#define PANGO_FUNCTIONS(X)                                                                        \
  X(pango_cairo_font_map_new) X(pango_cairo_update_context) X(pango_cairo_show_layout)            \
  X(pango_font_map_create_context) X(pango_layout_new) X(pango_layout_set_font_description)       \
  X(pango_layout_set_single_paragraph_mode) X(pango_layout_set_ellipsize) X(pango_layout_set_width) \
  X(pango_layout_set_text) X(pango_layout_get_pixel_size) X(pango_font_description_new)           \
  X(pango_font_description_free) X(pango_font_description_set_family)                             \
  X(pango_font_description_set_weight) X(pango_font_description_set_style)                        \
  X(pango_font_description_set_absolute_size) X(g_object_unref)
LAZY_LIBRARY_TABLE(PangoFunctions, PANGO_FUNCTIONS);

// The table, the library opened the first time; "cannot load
// libpangocairo-1.0.so.0, needed for the window frame's title: ..." when it
// cannot be opened.
errors::Result<const PangoFunctions*> pango_functions();

}  // namespace window::wayland_frame
