// PCI ids as sysfs writes them, and a library that cannot be opened.

#include "window/egl/egl-devices.h"

#include <gtest/gtest.h>

namespace window::egl {
namespace {

// A value needs the 0x prefix and at least one hexadecimal digit, and may end in white space. The
// nine digits of 0x123456789 do not fit the 32-bit result, so it is refused instead of cut short.
TEST(EglDevicesTest, ReadsSysfsIdsAndNothingElse) {
  struct Case {
    std::string_view text;
    std::optional<std::uint32_t> id;
  };
  const Case cases[] = {
      {"0x8086\n", 0x8086}, {"0x10de", 0x10de}, {"0x1002 \n", 0x1002},
      {"8086\n", std::nullopt}, {"0x\n", std::nullopt}, {"0xzz\n", std::nullopt},
      {"0x123456789\n", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_sysfs_id(c.text), c.id) << c.text;
}

// The message has to carry the library's name, so a reader of the error can tell which one failed.
TEST(EglDevicesTest, ALibraryThatCannotBeOpenedIsNamed) {
  auto devices = enumerate_egl_devices({"libno-such-egl.so.9"});
  ASSERT_FALSE(devices.has_value());
  EXPECT_NE(devices.error().to_string().find("libno-such-egl.so.9"), std::string::npos)
      << devices.error().to_string();
}

}  // namespace
}  // namespace window::egl
