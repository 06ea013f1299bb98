// Key tables of the default configuration to binding records.

#include "gui/lua-gui/default-key-records.h"

#include "config/keys/key-binding.h"
#include "config/state/config-handle.h"
#include "gui/input-map/input-map.h"

namespace gui::lua_gui {
namespace {

using dynamic_value::Value;

Value records_of(const config::KeyTable& table) {
  dynamic_value::Array records;
  records.inner.reserve(table.size());
  for (const auto& [press, entry] : table) {
    const config::Key binding{config::KeyNoAction{press.first, press.second}, entry.action};
    records.inner.push_back(binding.to_dynamic());
  }
  return Value(std::move(records));
}

input_map::InputMap default_input_map() {
  return input_map::InputMap(*config::state::ConfigHandle::default_config());
}

}  // namespace

Value default_key_records() { return records_of(default_input_map().keys().default_table); }

Value default_key_table_records() {
  const input_map::InputMap map = default_input_map();
  dynamic_value::Object tables;
  for (const auto& [name, table] : map.keys().by_name) tables.insert(Value(name), records_of(table));
  return Value(std::move(tables));
}

}  // namespace gui::lua_gui
