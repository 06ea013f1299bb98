#pragma once

// Reading the machine's batteries from the kernel's power-supply class: one
// directory per supply under the root, one small text file per attribute.
// Supplies whose `type` is not "Battery" (mains adapters, USB ports) are
// left out; a root that does not exist is a machine without batteries.
//
// Energies come in µWh with the rate in µW, or, on drivers that count
// charge, in µAh with the current in µA; either pair gives the same ratios,
// so times need no voltage.
//
//   auto batteries = read_batteries();  // or read_batteries(fake_tree)

#include <filesystem>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "lua-api/battery/battery-info.h"

namespace lua_api::battery {

inline constexpr std::string_view kPowerSupplyRoot = "/sys/class/power_supply";

// Times beyond these are too far off to be an estimate worth showing.
inline constexpr float kMaxTimeToFullSeconds = 10.0f * 3600.0f;
inline constexpr float kMaxTimeToEmptySeconds = 10.0f * 24.0f * 3600.0f;

// The batteries in the order of their directory names. An attribute file
// that is missing, or that the driver has no data for, counts as absent;
// any other read failure, or a number attribute that is not a number,
// fails the whole reading.
errors::Result<std::vector<BatteryInfo>> read_batteries(
    const std::filesystem::path& root = kPowerSupplyRoot);

}  // namespace lua_api::battery
