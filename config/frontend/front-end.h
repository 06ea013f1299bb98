#pragma once

// The renderer choice (`front_end`), the power preference of a WebGPU
// adapter request (`webgpu_power_preference`), and the description of a GPU
// adapter (`webgpu_preferred_adapter`, the GUI's GPU listing).

#include <cstdint>
#include <optional>
#include <string>

#include "dynamic-value/enumeration.h"
#include "dynamic-value/record-schema.h"

namespace config {

enum class FrontEndSelection : std::uint8_t { OpenGL, WebGpu, Software };
enum class WebGpuPowerPreference : std::uint8_t { LowPower, HighPerformance };

}  // namespace config

template <>
struct dynamic_value::EnumNames<config::FrontEndSelection> {
  static constexpr std::string_view type_name = "FrontEndSelection";
  static constexpr std::string_view names[] = {"OpenGL", "WebGpu", "Software"};
};
template <>
struct dynamic_value::EnumNames<config::WebGpuPowerPreference> {
  static constexpr std::string_view type_name = "WebGpuPowerPreference";
  static constexpr std::string_view names[] = {"LowPower", "HighPerformance"};
};

namespace config {

struct GpuInfo {
  std::string name;
  // The kind of device as the GPU interface names it.
  std::string device_type;
  // The graphics interface through which the adapter is reached.
  std::string backend;
  std::optional<std::string> driver;
  std::optional<std::string> driver_info;
  std::optional<std::uint32_t> vendor;
  std::optional<std::uint32_t> device;

  static constexpr auto schema() {
    using dynamic_value::field;
    using G = GpuInfo;
    return dynamic_value::record("GpuInfo", field("name", &G::name).required(),
                                 field("device_type", &G::device_type).required(),
                                 field("backend", &G::backend).required(),
                                 field("driver", &G::driver), field("driver_info", &G::driver_info),
                                 field("vendor", &G::vendor), field("device", &G::device));
  }

  // "name=.., device_type=.., backend=..", then ", driver=..",
  // ", driver_info=..", ", vendor=..", ", device=.." for those present.
  std::string to_string() const;

  friend bool operator==(const GpuInfo&, const GpuInfo&) = default;
};

}  // namespace config
