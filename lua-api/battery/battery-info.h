#pragma once

// One battery as scripts see it: charge, identity, state and the estimated
// times to full and to empty, and its conversion to a dynamic object whose
// absent times are nulls (missing keys once the object becomes a Lua table).

#include <optional>
#include <string>
#include <string_view>

#include "dynamic-value/value.h"

namespace lua_api::battery {

enum class BatteryState { Unknown, Charging, Discharging, Empty, Full };

// "Unknown", "Charging", "Discharging", "Empty" or "Full".
std::string_view state_word(BatteryState state);

struct BatteryInfo {
  float state_of_charge = 0.0f;  // 0.0 empty .. 1.0 full
  std::string vendor = "unknown";
  std::string model = "unknown";
  BatteryState state = BatteryState::Unknown;
  std::string serial = "unknown";
  std::optional<float> time_to_full;   // seconds
  std::optional<float> time_to_empty;  // seconds
};

dynamic_value::Value to_dynamic(const BatteryInfo& info);

}  // namespace lua_api::battery
