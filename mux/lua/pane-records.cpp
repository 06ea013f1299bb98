// Pane records as dynamic values and Lua tables.

#include "mux/lua/pane-records.h"

#include <cstdint>

#include "lua-support/lua-convert.h"

namespace mux {

// The casts choose the kind of each value: x is unsigned, while y is signed because a stable row
// can be negative, such as -7. Shape and visibility go out as names, for example "BlinkingBar".
dynamic_value::Value cursor_position_to_dynamic(const StableCursorPosition& cursor) {
  dynamic_value::Object object;
  object.insert("x", static_cast<std::uint64_t>(cursor.x));
  object.insert("y", static_cast<std::int64_t>(cursor.y));
  object.insert("shape", surface::name_of(cursor.shape));
  object.insert("visibility", surface::name_of(cursor.visibility));
  return object;
}

// Counts and sizes become unsigned values. The two tops are stable rows and stay signed, since
// scrollback_top can be below zero, such as -5.
dynamic_value::Value dimensions_to_dynamic(const RenderableDimensions& d) {
  dynamic_value::Object object;
  object.insert("cols", static_cast<std::uint64_t>(d.cols));
  object.insert("viewport_rows", static_cast<std::uint64_t>(d.viewport_rows));
  object.insert("scrollback_rows", static_cast<std::uint64_t>(d.scrollback_rows));
  object.insert("physical_top", static_cast<std::int64_t>(d.physical_top));
  object.insert("scrollback_top", static_cast<std::int64_t>(d.scrollback_top));
  object.insert("dpi", static_cast<std::uint64_t>(d.dpi));
  object.insert("pixel_width", static_cast<std::uint64_t>(d.pixel_width));
  object.insert("pixel_height", static_cast<std::uint64_t>(d.pixel_height));
  object.insert("reverse_video", d.reverse_video);
  return object;
}

// Goes through the dynamic value instead of filling a table by hand, so a key added there reaches
// scripts as well and the two forms can't drift apart.
errors::Result<void> push_cursor_position(lua_State* L, const StableCursorPosition& cursor) {
  return lua_support::dynamic_to_lua_value(L, cursor_position_to_dynamic(cursor));
}

errors::Result<void> push_dimensions(lua_State* L, const RenderableDimensions& dimensions) {
  return lua_support::dynamic_to_lua_value(L, dimensions_to_dynamic(dimensions));
}

}  // namespace mux
