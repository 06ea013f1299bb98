#pragma once

// The pointer shapes a window can show, the same on both back ends; a window
// takes an optional shape, none hides the pointer. Each shape has the theme
// names it is looked up by: first its CSS cursor name, then the traditional
// X names.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace window {

enum class MouseCursor : std::uint8_t {
  Default,
  ContextMenu,
  Help,
  Pointer,
  Progress,
  Wait,
  Cell,
  Crosshair,
  Text,
  VerticalText,
  Alias,
  Copy,
  Move,
  NoDrop,
  NotAllowed,
  Grab,
  Grabbing,
  EResize,
  NResize,
  NeResize,
  NwResize,
  SResize,
  SeResize,
  SwResize,
  WResize,
  EwResize,
  NsResize,
  NeswResize,
  NwseResize,
  ColResize,
  RowResize,
  AllScroll,
  ZoomIn,
  ZoomOut,
  DndAsk,
  AllResize,
};
inline constexpr std::size_t kMouseCursorCount = 36;

// "Default", "ContextMenu", ...
std::string_view mouse_cursor_name(MouseCursor cursor);
// The names a cursor theme is searched for, in order.
std::span<const std::string_view> cursor_theme_names(MouseCursor cursor);

}  // namespace window
