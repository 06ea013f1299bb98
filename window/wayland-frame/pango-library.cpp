// Opening pango's cairo binding once; pango and gobject come with it, and
// their functions are found through its handle.

#include "window/wayland-frame/pango-library.h"

namespace window::wayland_frame {
namespace {

constinit lazy_library::LazyTable<PangoFunctions> pango_table{TONDREL_PANGOCAIRO_SONAME,
                                                              "the window frame's title"};

}  // namespace

errors::Result<const PangoFunctions*> pango_functions() { return pango_table.get(); }

}  // namespace window::wayland_frame
