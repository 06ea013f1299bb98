// The dynamic form of a battery record.

#include "lua-api/battery/battery-info.h"

namespace lua_api::battery {

namespace {

dynamic_value::Value optional_number(const std::optional<float>& number) {
  if (!number) return {};
  return static_cast<double>(*number);
}

}  // namespace

std::string_view state_word(BatteryState state) {
  switch (state) {
    case BatteryState::Charging: return "Charging";
    case BatteryState::Discharging: return "Discharging";
    case BatteryState::Empty: return "Empty";
    case BatteryState::Full: return "Full";
    // Without a default label, compilers that check switches over enums can point here when a
    // state is added. Unknown shares the return after the switch.
    case BatteryState::Unknown: break;
  }
  return "Unknown";
}

dynamic_value::Value to_dynamic(const BatteryInfo& info) {
  return dynamic_value::Object{
      {"state_of_charge", static_cast<double>(info.state_of_charge)},
      {"vendor", info.vendor},
      {"model", info.model},
      {"state", state_word(info.state)},
      {"serial", info.serial},
      {"time_to_full", optional_number(info.time_to_full)},
      {"time_to_empty", optional_number(info.time_to_empty)},
  };
}

}  // namespace lua_api::battery
