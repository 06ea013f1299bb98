/*
 * Describes a GPU adapter as one line of comma-separated pairs, where an absent optional field is
 * left out together with its separator.
 */
#include "config/frontend/front-end.h"

#include <fmt/format.h>

namespace config {

std::string GpuInfo::to_string() const {
  std::string out = fmt::format("name={}, device_type={}, backend={}", name, device_type, backend);
  if (driver) out += fmt::format(", driver={}", *driver);
  if (driver_info) out += fmt::format(", driver_info={}", *driver_info);
  if (vendor) out += fmt::format(", vendor={}", *vendor);
  if (device) out += fmt::format(", device={}", *device);
  return out;
}

}  // namespace config
