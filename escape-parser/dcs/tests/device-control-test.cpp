/*
 * Checks the diagnostic text of DeviceControlMode and its records, and that values compare by
 * content. The strings are matched exactly, so separators and quoting are part of what is checked.
 */
#include "escape-parser/dcs/device-control.h"

#include <gtest/gtest.h>

namespace escape_parser {
namespace {

TEST(DeviceControlMode, DebugForms) {
  EXPECT_EQ(DeviceControlMode::exit().debug_string(), "Exit");
  EXPECT_EQ(DeviceControlMode::data('x').debug_string(), "Data('x' 0x78)");
  EXPECT_EQ(DeviceControlMode::data(0x1b).debug_string(), "Data('\\u{1b}' 0x1b)");
  // The hex part is not zero-padded: byte 10 prints as 0xa.
  EXPECT_EQ(DeviceControlMode::data('\n').debug_string(), "Data('\\n' 0xa)");
  EXPECT_EQ(DeviceControlMode::tmux_events({}).debug_string(), "tmux event");

  EnterDeviceControlMode enter{{1000}, {}, 'p', false};
  EXPECT_EQ(DeviceControlMode::enter(enter).debug_string(),
            "Enter(EnterDeviceControlMode(params: [1000], intermediates: [], byte: 'p' 0x70, "
            "ignored_extra_intermediates=false))");

  // Two entries in each list show the differing separators: none after the last parameter, but one
  // after the last intermediate.
  EnterDeviceControlMode with_intermediates{{1, 0}, {'$', '+'}, 'q', true};
  EXPECT_EQ(with_intermediates.debug_string(),
            "EnterDeviceControlMode(params: [1, 0], intermediates: ['$' 0x24, '+' 0x2b, ], "
            "byte: 'q' 0x71, ignored_extra_intermediates=true)");

  // The name appears twice in the result, once from the alternative and once from the record's own
  // text.
  ShortDeviceControl request{{}, {'$'}, 'q', {'m'}};
  EXPECT_EQ(DeviceControlMode::short_device_control(request).debug_string(),
            "ShortDeviceControl(ShortDeviceControl(params: [], intermediates: ['$' 0x24, ], "
            "byte: 'q' 0x71, data=['m' 0x6d, ]))");
}

TEST(DeviceControlMode, CopiesAndComparesByValue) {
  const auto a = DeviceControlMode::enter({{2}, {}, 'p', false});
  auto b = a;
  EXPECT_EQ(a, b);
  // Both sides hold the same alternative, so the difference has to be found inside the boxed
  // header.
  EXPECT_NE(a, DeviceControlMode::enter({{3}, {}, 'p', false}));
  EXPECT_NE(DeviceControlMode::data('a'), DeviceControlMode::data('b'));
  ASSERT_NE(b.as_enter(), nullptr);
  EXPECT_EQ(b.as_enter()->params, std::vector<std::int64_t>{2});
  EXPECT_EQ(b.as_data(), nullptr);
  EXPECT_EQ(b.as_tmux_events(), nullptr);
}

}  // namespace
}  // namespace escape_parser
