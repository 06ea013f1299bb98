// The renderer choice and GPU descriptions.

#include "config/frontend/front-end.h"

#include <gtest/gtest.h>

#include "config/types/tests/conversion-text.h"
#include "dynamic-value/convert.h"

namespace config {
namespace {

using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_text;

TEST(FrontEnd, Selections) {
  EXPECT_EQ(dynamic_value::from_dynamic<FrontEndSelection>(Value("WebGpu")),
            FrontEndSelection::WebGpu);
  // Names match by exact case, and the message lists the alternatives alphabetically, not in the
  // order the enum declares them.
  EXPECT_EQ(conversion_text<FrontEndSelection>(Value("webgpu")),
            "`webgpu` is not a valid FrontEndSelection variant. Possible alternatives are "
            "`OpenGL`, `Software`, `WebGpu`");
  EXPECT_EQ(conversion_text<WebGpuPowerPreference>(Value("HighPerformance")), "HighPerformance");
  EXPECT_EQ(dynamic_value::to_dynamic(FrontEndSelection::Software), Value("Software"));
}

// Sets just the required fields, so each test starts with the four optional ones absent and adds
// what it needs.
GpuInfo card() {
  GpuInfo gpu;
  gpu.name = "Card";
  gpu.device_type = "DiscreteGpu";
  gpu.backend = "Vulkan";
  return gpu;
}

TEST(GpuInfo, DisplayText) {
  GpuInfo gpu = card();
  EXPECT_EQ(gpu.to_string(), "name=Card, device_type=DiscreteGpu, backend=Vulkan");
  gpu.vendor = 1;
  gpu.device = 2;
  EXPECT_EQ(gpu.to_string(),
            "name=Card, device_type=DiscreteGpu, backend=Vulkan, vendor=1, device=2");
  // The driver fields are set last yet print before vendor and device: the order comes from
  // to_string().
  gpu.driver = "radv";
  gpu.driver_info = "Mesa 23";
  EXPECT_EQ(gpu.to_string(),
            "name=Card, device_type=DiscreteGpu, backend=Vulkan, driver=radv, "
            "driver_info=Mesa 23, vendor=1, device=2");
}

TEST(GpuInfo, Conversions) {
  GpuInfo gpu = card();
  gpu.vendor = 4098;
  const Value written = dynamic_value::to_dynamic(gpu);
  // Absent optionals are written as nil instead of being dropped, and the keys come out sorted,
  // not in schema order.
  EXPECT_EQ(written.debug_string(),
            "{\"backend\": \"Vulkan\", \"device\": nil, \"device_type\": \"DiscreteGpu\", "
            "\"driver\": nil, \"driver_info\": nil, \"name\": \"Card\", \"vendor\": 4098}");
  EXPECT_EQ(*written.as_object()->get_by_str("vendor"), Value(std::uint64_t{4098}));
  // The nil entries read back as absent optionals, which makes the round trip equal.
  EXPECT_EQ(dynamic_value::from_dynamic<GpuInfo>(written), gpu);

  // A missing required field, a float where an integer is expected (1.0 is refused although it is
  // whole), and a value that is no object.
  const std::pair<Value, std::string_view> failures[] = {
      {Value(Object{{"name", "n"}, {"device_type", "t"}}),
       "Error processing GpuInfo::backend: missing field `backend`."},
      {Value(Object{{"name", "n"}, {"device_type", "t"}, {"backend", "b"}, {"vendor", 1.0}}),
       "Error processing GpuInfo::vendor: Cannot convert `F64` to `u32`"},
      {Value("gpu"), "Cannot convert `String` to `GpuInfo`"},
  };
  for (const auto& [value, text] : failures) {
    // Only the start of the message is compared, so text may follow the expected part; a message
    // shorter than that still fails.
    EXPECT_EQ(conversion_text<GpuInfo>(value).substr(0, text.size()), text) << value.debug_string();
  }
}

}  // namespace
}  // namespace config
