/*
 * Checks how a line's bits decide its scale, whether it is the hidden lower half of a
 * double-height pair, and which paragraph direction the bidi code is given. Each case builds
 * LineBits from raw flags and compares the results directly.
 */
#include "gui/line-clusters/line-layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace gui::line_clusters {
namespace {

using surface::LineBits;
using H = bidi::ParagraphDirectionHint;

TEST(LineLayout, ScalesAndHiddenHalves) {
  struct Case {
    // Kept as a raw number so that flags can be combined with | and printed when a check fails.
    std::uint16_t bits;
    float width, height;
    bool hidden;
  };
  const std::vector<Case> cases = {
      {0, 1, 1, false},
      {LineBits::DOUBLE_WIDTH, 2, 1, false},
      {LineBits::DOUBLE_WIDTH | LineBits::DOUBLE_HEIGHT_TOP, 2, 2, false},
      {LineBits::DOUBLE_WIDTH | LineBits::DOUBLE_HEIGHT_BOTTOM, 2, 1, true},
      // A height bit without the width bit still doubles the width.
      {LineBits::DOUBLE_HEIGHT_TOP, 2, 1, false},
      {LineBits::RTL | LineBits::BIDI_ENABLED, 1, 1, false},
  };
  for (const Case& c : cases) {
    const LineScale s = line_scale(LineBits(c.bits));
    EXPECT_EQ(s.width, c.width) << c.bits;
    EXPECT_EQ(s.height, c.height) << c.bits;
    EXPECT_EQ(is_double_height_bottom(LineBits(c.bits)), c.hidden) << c.bits;
  }
}

TEST(LineLayout, BidiHint) {
  const std::uint16_t on = LineBits::BIDI_ENABLED;
  // The RTL bit alone gives no hint; direction counts only once bidi is enabled. Auto-detection
  // then keeps RTL as the fallback direction.
  EXPECT_EQ(bidi_hint(LineBits(LineBits::RTL)), std::nullopt);
  EXPECT_EQ(bidi_hint(LineBits(on)), H::LeftToRight);
  EXPECT_EQ(bidi_hint(LineBits(on | LineBits::RTL)), H::RightToLeft);
  EXPECT_EQ(bidi_hint(LineBits(on | LineBits::AUTO_DETECT_DIRECTION)), H::AutoLeftToRight);
  EXPECT_EQ(bidi_hint(LineBits(on | LineBits::AUTO_DETECT_DIRECTION | LineBits::RTL)),
            H::AutoRightToLeft);
}

}  // namespace
}  // namespace gui::line_clusters
