#pragma once

// What Lua laid over the configuration for one window alone (Null:
// nothing). A different value reconfigures the window; the overrides are
// applied again at every later reload.

#include "dynamic-value/value.h"

namespace gui::window_ports {

class ConfigOverrides {
 public:
  virtual ~ConfigOverrides() = default;
  virtual const dynamic_value::Value& config_overrides() const = 0;
  virtual void set_config_overrides(dynamic_value::Value overrides) = 0;
};

}  // namespace gui::window_ports
