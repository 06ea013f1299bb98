/*
 * Maps each pointer shape to its own name and to the cursor theme names to try for it. Both
 * lookups index one constant table by the enum's numeric value, so the table's rows and the
 * enumerators must stay in the same order.
 */
#include "window/common/mouse-cursor.h"

#include <vector>

namespace window {
namespace {

struct CursorNames {
  std::string_view name;
  std::vector<std::string_view> theme_names;
};

// Built on the first call and shared afterwards. A new shape needs an enumerator, a row at the
// same position and a higher kMouseCursorCount; a row too few would still compile and leave an
// empty last entry. Theme names may repeat between shapes, as h_double_arrow does for EwResize and
// ColResize, so they do not identify a shape.
const std::array<CursorNames, kMouseCursorCount>& table() {
  static const std::array<CursorNames, kMouseCursorCount> names = {{
      {"Default", {"default", "left_ptr", "arrow", "top_left_arrow", "left_arrow"}},
      {"ContextMenu", {"context-menu"}},
      {"Help", {"help", "question_arrow", "whats_this"}},
      {"Pointer", {"pointer", "hand2", "hand1", "hand", "pointing_hand"}},
      {"Progress", {"progress", "left_ptr_watch", "half-busy"}},
      {"Wait", {"wait", "watch"}},
      {"Cell", {"cell", "plus"}},
      {"Crosshair", {"crosshair", "cross"}},
      {"Text", {"text", "xterm", "ibeam"}},
      {"VerticalText", {"vertical-text"}},
      {"Alias", {"alias", "link"}},
      {"Copy", {"copy"}},
      {"Move", {"move"}},
      {"NoDrop", {"no-drop", "circle"}},
      {"NotAllowed", {"not-allowed", "crossed_circle", "forbidden"}},
      {"Grab", {"grab", "openhand", "fleur"}},
      {"Grabbing", {"grabbing", "closedhand"}},
      {"EResize", {"e-resize", "right_side"}},
      {"NResize", {"n-resize", "top_side"}},
      {"NeResize", {"ne-resize", "top_right_corner"}},
      {"NwResize", {"nw-resize", "top_left_corner"}},
      {"SResize", {"s-resize", "bottom_side"}},
      {"SeResize", {"se-resize", "bottom_right_corner"}},
      {"SwResize", {"sw-resize", "bottom_left_corner"}},
      {"WResize", {"w-resize", "left_side"}},
      {"EwResize", {"ew-resize", "h_double_arrow", "size_hor"}},
      {"NsResize", {"ns-resize", "v_double_arrow", "size_ver"}},
      {"NeswResize", {"nesw-resize", "fd_double_arrow", "size_bdiag"}},
      {"NwseResize", {"nwse-resize", "bd_double_arrow", "size_fdiag"}},
      {"ColResize", {"col-resize", "split_h", "h_double_arrow", "sb_h_double_arrow"}},
      {"RowResize", {"row-resize", "split_v", "v_double_arrow", "sb_v_double_arrow"}},
      {"AllScroll", {"all-scroll", "size_all"}},
      {"ZoomIn", {"zoom-in"}},
      {"ZoomOut", {"zoom-out"}},
      {"DndAsk", {"dnd-ask", "copy"}},
      {"AllResize", {"all-resize", "move"}},
  }};
  return names;
}

}  // namespace

// Help has the value 2, so it reads the third row and returns "Help". The index is not checked, so
// `cursor` must be a declared enumerator.
std::string_view mouse_cursor_name(MouseCursor cursor) {
  return table()[static_cast<std::size_t>(cursor)].name;
}

// The span views the static table's own storage, so callers may keep it without copying.
std::span<const std::string_view> cursor_theme_names(MouseCursor cursor) {
  return table()[static_cast<std::size_t>(cursor)].theme_names;
}

}  // namespace window
