#pragma once

// The cursor position and the dimensions of a pane as scripts see them:
// first as dynamic values with exactly these keys, then as Lua tables.
//
//   cursor: x (U64), y (I64), shape (String), visibility (String)
//   dimensions: cols, viewport_rows, scrollback_rows, dpi, pixel_width,
//     pixel_height (U64), physical_top, scrollback_top (I64), reverse_video (Bool)

#include "dynamic-value/value.h"
#include "errors/error.h"
#include "mux/pane/pane-types.h"

struct lua_State;

namespace mux {

dynamic_value::Value cursor_position_to_dynamic(const StableCursorPosition& cursor);
dynamic_value::Value dimensions_to_dynamic(const RenderableDimensions& dimensions);

// Push the table on the Lua stack; a failed conversion is returned.
errors::Result<void> push_cursor_position(lua_State* L, const StableCursorPosition& cursor);
errors::Result<void> push_dimensions(lua_State* L, const RenderableDimensions& dimensions);

}  // namespace mux
