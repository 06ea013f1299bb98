#pragma once

// The built-in key tables of copy mode: "copy_mode" moves the cursor,
// selects and jumps; "search_mode" is active while the search pattern is
// edited and moves between matches (every key it does not bind edits the
// pattern). A configured table of either name replaces the built-in one
// whole.
//
// Keys are the window layer's mapped keys, independent of the key map
// preference. A capital letter is bound both with and without SHIFT, since
// window layers report it either way.

#include "config/keys/binding-tables.h"

namespace gui::input_map {

// 62 bindings.
config::KeyTable copy_mode_key_table();
// 10 bindings.
config::KeyTable search_mode_key_table();

}  // namespace gui::input_map
