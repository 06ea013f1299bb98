// The screens made of the compositor's outputs: described ones by hand, and
// what a real compositor's headless outputs give.

#include <gtest/gtest.h>

#include "test-support/weston-server.h"
#include "window/common/window-config.h"
#include "window/wayland/wayland-connection.h"

namespace window::wayland {
namespace {

OutputInfo output(std::string name, std::int32_t x, std::int32_t y,
                  std::optional<std::pair<std::int32_t, std::int32_t>> mode, std::int32_t scale) {
  OutputInfo o;
  o.name = std::move(name);
  o.make = "Maker";
  o.model = "Model 7";
  o.x = x;
  o.y = y;
  o.physical_width = 520;
  o.physical_height = 290;
  o.current_mode = mode;
  o.scale = scale;
  o.ready = true;
  return o;
}

TEST(WaylandScreensTest, OutputsBecomeScreensByNameSizeAndScale) {
  const OutputInfo left = output("DP-1", 0, 0, std::pair{1920, 1080}, 1);
  const OutputInfo right = output("", 1920, 0, std::pair{2560, 1440}, 2);
  // No current mode (a disabled head): its millimetres stand in as pixels.
  const OutputInfo off = output("HDMI-A-1", 0, 1080, std::nullopt, 1);
  OutputInfo unready = output("NOT-YET", 5000, 0, std::pair{800, 600}, 1);
  unready.ready = false;

  auto screens = screens_from_outputs({&right, &left, &off, &unready}, std::nullopt);
  ASSERT_TRUE(screens.has_value()) << screens.error().to_string();
  ASSERT_EQ(screens->by_name.size(), 3U);
  EXPECT_EQ(screens->main.name, "DP-1");
  EXPECT_EQ(screens->active.name, "DP-1");
  const ScreenInfo& unnamed = screens->by_name.at("Model 7 Maker");
  EXPECT_EQ(unnamed.rect, (ScreenRect{1920, 0, 2560, 1440}));
  EXPECT_EQ(unnamed.scale, 2.0);
  EXPECT_EQ(unnamed.effective_dpi, 192.0);
  EXPECT_EQ(screens->by_name.at("HDMI-A-1").rect, (ScreenRect{0, 1080, 520, 290}));
  EXPECT_EQ(screens->virtual_rect, (ScreenRect{0, 0, 4480, 1440}));

  auto configured = screens_from_outputs({&right}, 120.0);
  ASSERT_TRUE(configured.has_value());
  EXPECT_EQ(configured->main.effective_dpi, 120.0);
}

TEST(WaylandScreensTest, NoDescribedOutputIsAnError) {
  OutputInfo unready = output("DP-1", 0, 0, std::pair{800, 600}, 1);
  unready.ready = false;
  for (const auto& outputs : {std::vector<const OutputInfo*>{},
                              std::vector<const OutputInfo*>{&unready}}) {
    auto screens = screens_from_outputs(outputs, std::nullopt);
    ASSERT_FALSE(screens.has_value());
    EXPECT_EQ(screens.error().to_string(), "no screens were found");
  }
}

TEST(WaylandScreensTest, AHeadlessCompositorsOutputIsTheScreen) {
  if (!test_support::WestonServer::available()) GTEST_SKIP() << "weston is not installed";
  auto weston = test_support::WestonServer::start({.width = 800, .height = 600, .scale = 2});
  ASSERT_TRUE(weston.has_value()) << "weston did not open its socket";
  auto connection = WaylandConnection::create_new(weston->socket_path());
  ASSERT_TRUE(connection.has_value()) << connection.error().to_string();
  auto screens = (*connection)->screens();
  ASSERT_TRUE(screens.has_value()) << screens.error().to_string();
  ASSERT_EQ(screens->by_name.size(), 1U);
  // The mode is in buffer pixels: the output's size times its scale.
  EXPECT_EQ(screens->main.rect, (ScreenRect{0, 0, 1600, 1200}));
  EXPECT_EQ(screens->main.scale, 2.0);
  EXPECT_EQ(screens->main.effective_dpi, 192.0);
}

}  // namespace
}  // namespace window::wayland
