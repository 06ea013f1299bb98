#pragma once

// The key bindings a window has with the built-in configuration, as the
// records Lua reads: {key = "c", mods = "SHIFT|CTRL", action = ...}, the
// binding's own dynamic form. Built anew at each call from an input map of
// the default configuration, so the loaded configuration's `keys` and
// `key_tables` never show here.

#include "dynamic-value/value.h"

namespace gui::lua_gui {

// An array of the default table's bindings, in the table's storage order.
dynamic_value::Value default_key_records();

// An object from key-table name to its array of bindings; the default table
// is not among them.
dynamic_value::Value default_key_table_records();

}  // namespace gui::lua_gui
