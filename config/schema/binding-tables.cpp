// The binding tables of a configuration, built from its options.

#include "config/schema/config.h"

namespace config {

KeyTables Config::key_bindings() const {
  return build_key_tables(keys, key_tables, key_map_preference);
}

MouseBindingMap Config::mouse_binding_map() const {
  return build_mouse_binding_map(mouse_bindings);
}

}  // namespace config
