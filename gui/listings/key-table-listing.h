#pragma once

// The rows of one key table for show-keys, in listing order (by key, then
// modifier bits), as text columns or as Lua rows, and the key texts.
//
//   out += show_keys_heading("Default key table");
//   out += show_keys_table_text(map.keys().default_table);

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "config/keys/binding-tables.h"
#include "input-types/key-code.h"

namespace gui::listings {

// The title, a rule of as many "-" as the title has bytes, an empty line.
std::string show_keys_heading(std::string_view title);

// "Enter", "F5", "A (Physical)" (text) or "phys:A" (Lua), "PageUp".
std::string key_text(const input_types::KeyCode& key, bool lua_form);

// The key's diagnostic form: Char('a'), Function(5), PageUp.
std::string key_debug_text(const input_types::KeyCode& key);

// Natural order of keys: kind, then payload.
bool key_less(const input_types::KeyCode& a, const input_types::KeyCode& b);

// The entries of a table in listing order.
std::vector<std::pair<config::KeyPress, const config::KeyAssignment*>> listing_order(
    const config::KeyTable& table);

// One line per entry: a tab, the modifiers and the key padded to the
// table's widest, "   ->   " and the action's debug text. An upper-case
// letter shows the SHIFT it is typed with ("SHIFT | CTRL   C"). Nothing for
// an empty table.
std::string show_keys_table_text(const config::KeyTable& table);

// One "{ mods = '...', key = '...', action = ... }," line per entry.
std::string show_keys_table_lua(const config::KeyTable& table, std::size_t indent);

// Two columns padded to their widest cell (counted in characters), as the
// text form prints them.
std::string padded_rows(const std::vector<std::pair<std::string, std::string>>& cells,
                        const std::vector<std::string>& actions, std::size_t first_width,
                        std::size_t second_width);

}  // namespace gui::listings
