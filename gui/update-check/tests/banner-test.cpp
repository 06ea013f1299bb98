// The banner's bytes.

#include "gui/update-check/banner.h"

#include <gtest/gtest.h>

#include "gui/update-check/app-icon.h"

namespace gui::update_check {
namespace {

// The icon's sequence is checked only at its start, and everything after it is compared byte for
// byte, so a change in the order of the escapes shows up here. The expected start has no width or
// aspect-ratio argument, since the encoder leaves those two out.
TEST(UpdateBanner, IconThenTwoPositionedLinesWithTheChangelogLink) {
  Release release;
  release.tag_name = "20990101-000000-deadbeef";
  const std::string text = update_banner_text(release);
  const auto size = embedded_icon().front().data.size();
  const std::string icon_start =
      "\x1b]1337;File=size=" + std::to_string(size) + ";height=2;inline=1:iVBORw0KGgo";
  ASSERT_TRUE(text.starts_with(icon_start)) << text.substr(0, 80);
  // The first ESC backslash ends the icon's sequence, as base64 data cannot contain an ESC. Adding
  // 2 skips the terminator itself.
  const auto icon_end = text.find("\x1b\\");
  ASSERT_NE(icon_end, std::string::npos);
  EXPECT_EQ(text.substr(icon_end + 2),
            "\x1b[1;6f"
            "tondrel-tty Update Available\r\n"
            "\x1b[2;6f"
            "\x1b]8;;https://tondrel-tty.org/changelog.html#20990101-000000-deadbeef\x1b\\"
            "\x1b[58:5:12m"
            "\x1b[4m"
            "Click to see what's new"
            "\x1b]8;;\x1b\\"
            "\x1b[0m"
            "\r\n");
}

TEST(UpdateBanner, TheIconIsA128SquarePng) {
  const auto icon = embedded_icon().front().data;
  ASSERT_GT(icon.size(), 24u);
  // The IHDR chunk: width and height big-endian at bytes 16 and 20, then
  // bit depth 8 and colour type 6 (RGBA).
  EXPECT_EQ(icon[18] * 256 + icon[19], 128);
  // Only the low two of the four height bytes are read: 0 * 256 + 128 gives 128.
  EXPECT_EQ(icon[22] * 256 + icon[23], 128);
  EXPECT_EQ(icon[24], 8);
  EXPECT_EQ(icon[25], 6);
}

}  // namespace
}  // namespace gui::update_check
