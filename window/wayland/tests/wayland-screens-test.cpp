// The screens made of the compositor's outputs: described ones by hand, and
// what a real compositor's headless outputs give.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "test-support/capture-logger.h"
#include "test-support/sway-server.h"
#include "test-support/weston-server.h"
#include "window/common/window-config.h"
#include "window/wayland/output-heads.h"
#include "window/wayland/wayland-connection.h"

namespace window::wayland {
namespace {

using namespace std::chrono_literals;

// Describes an output as a compositor would once it has told everything: `ready` starts true, and
// a test clears it to get one not yet described. Make, model and millimetres are the same for
// each, so only `name` tells two outputs apart.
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
  // With no name, the screen is keyed by model and then make, "Model 7 Maker".
  const OutputInfo right = output("", 1920, 0, std::pair{2560, 1440}, 2);
  // No current mode (a disabled head): its millimetres stand in as pixels.
  const OutputInfo off = output("HDMI-A-1", 0, 1080, std::nullopt, 1);
  // Placed far to the right so that counting it would show: the virtual rectangle would reach 5000
  // + 800 = 5800 instead of 4480.
  OutputInfo unready = output("NOT-YET", 5000, 0, std::pair{800, 600}, 1);
  unready.ready = false;

  // `right` is passed before `left`, yet DP-1 is expected as main: the place at the origin
  // decides, not the order of the list.
  auto screens = screens_from_outputs({&right, &left, &off, &unready}, std::nullopt);
  ASSERT_TRUE(screens.has_value()) << screens.error().to_string();
  ASSERT_EQ(screens->by_name.size(), 3U);
  EXPECT_EQ(screens->main.name, "DP-1");
  EXPECT_EQ(screens->active.name, "DP-1");
  const ScreenInfo& unnamed = screens->by_name.at("Model 7 Maker");
  EXPECT_EQ(unnamed.rect, (ScreenRect{1920, 0, 2560, 1440}));
  EXPECT_EQ(unnamed.scale, 2.0);
  // With no dpi configured it is 96 times the scale: 96 × 2 = 192.
  EXPECT_EQ(unnamed.effective_dpi, 192.0);
  EXPECT_EQ(screens->by_name.at("HDMI-A-1").rect, (ScreenRect{0, 1080, 520, 290}));
  // Width is 1920 + 2560 = 4480. Height is the larger of 1440 and the 1080 + 290 = 1370 at which
  // the disabled head ends, so this line alone does not show whether that head was counted.
  EXPECT_EQ(screens->virtual_rect, (ScreenRect{0, 0, 4480, 1440}));

  // A configured dpi replaces the derived one outright and is not multiplied by the scale: 120,
  // where scale 2 gave 192.
  auto configured = screens_from_outputs({&right}, 120.0);
  ASSERT_TRUE(configured.has_value());
  EXPECT_EQ(configured->main.effective_dpi, 120.0);
}

// A new window is drawn at the scale it will have wherever it is put: the
// one all described outputs share, else 1.
TEST(WaylandScreensTest, ANewWindowExpectsTheScaleEveryOutputShares) {
  const OutputInfo one = output("DP-1", 0, 0, std::pair{1920, 1080}, 1);
  const OutputInfo two = output("DP-2", 1920, 0, std::pair{3840, 2160}, 2);
  const OutputInfo also_two = output("DP-3", 0, 2160, std::pair{3840, 2160}, 2);
  // Its scale differs from that of `two`, so if it were counted the pair would disagree and give 1
  // instead of 2.
  OutputInfo unready = output("NOT-YET", 0, 0, std::pair{800, 600}, 1);
  unready.ready = false;
  // The one output trivially shares its scale with itself, but 0 is no scale to draw at, so 1 is
  // expected.
  OutputInfo zero = output("ODD", 0, 0, std::pair{800, 600}, 0);
  struct Case {
    const char* what;
    std::vector<const OutputInfo*> outputs;
    std::int32_t scale;
  };
  const Case cases[] = {
      {"no output", {}, 1},
      {"one scale-2 output", {&two}, 2},
      {"two scale-2 outputs", {&two, &also_two}, 2},
      {"a scale-1 and a scale-2 output", {&one, &two}, 1},
      {"a scale-2 output and one not yet described", {&two, &unready}, 2},
      {"an output of scale 0", {&zero}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shared_output_scale(c.outputs), c.scale) << c.what;
  }
}

// An empty list and a list with nothing ready end in the same error, so a caller need not tell "no
// outputs" from "none described yet".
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
  // Asked without turning the loop first: by the time `create_new` returns, the outputs have to be
  // fully described.
  auto screens = (*connection)->screens();
  ASSERT_TRUE(screens.has_value()) << screens.error().to_string();
  ASSERT_EQ(screens->by_name.size(), 1U);
  // The mode is in buffer pixels: the output's size times its scale.
  EXPECT_EQ(screens->main.rect, (ScreenRect{0, 0, 1600, 1200}));
  EXPECT_EQ(screens->main.scale, 2.0);
  EXPECT_EQ(screens->main.effective_dpi, 192.0);
}

// `enabled` follows from whether there is a current mode, while the list of modes is filled either
// way. A head without a mode is thus one that could be switched on, not one that has nothing to
// offer.
HeadInfo head(std::uint32_t id, std::string name, std::int32_t x, std::int32_t y,
               std::optional<std::uint32_t> mode, double scale) {
  HeadInfo h;
  h.id = id;
  h.name = std::move(name);
  h.x = x;
  h.y = y;
  h.enabled = mode.has_value();
  h.current_mode_id = mode;
  h.mode_ids = {100, 101, 102};
  h.scale = scale;
  return h;
}

// Each key repeats the mode's own id. There is no 103, which lets a head point at a mode that is
// gone.
const std::map<std::uint32_t, ModeInfo> kModes = {
    {100, {100, 1920, 1080, 60000, true}},
    {101, {101, 2560, 1440, 59951, false}},
    {102, {102, 800, 600, 75000, false}},
};

TEST(WaylandScreensTest, HeadsWithACurrentModeBecomeScreensAtTheirPositionAndScale) {
  const std::map<std::uint32_t, HeadInfo> heads = {
      {7, head(7, "DP-1", 1920, 0, 101, 1.5)},
      {8, head(8, "eDP-1", 0, 0, 100, 2.0)},
      // Modes but none current: disabled.
      {9, head(9, "HDMI-A-1", 0, 1080, std::nullopt, 1.0)},
      // A current mode the manager has already finished.
      {10, head(10, "DP-2", 4480, 0, 103, 1.0)},
  };
  // Four heads go in and two come out: 9 has no current mode, and the 103 of 10 is not found in
  // `kModes`. Main is eDP-1, at the origin, although DP-1 comes first by id.
  auto screens = screens_from_heads(heads, kModes, std::nullopt);
  ASSERT_TRUE(screens.has_value());
  ASSERT_EQ(screens->by_name.size(), 2U);
  EXPECT_EQ(screens->main.name, "eDP-1");
  EXPECT_EQ(screens->active.name, "eDP-1");
  const ScreenInfo& dp = screens->by_name.at("DP-1");
  EXPECT_EQ(dp.rect, (ScreenRect{1920, 0, 2560, 1440}));
  EXPECT_EQ(dp.scale, 1.5);
  // A fractional scale carries through unrounded: 96 × 1.5 = 144.
  EXPECT_EQ(dp.effective_dpi, 144.0);
  EXPECT_EQ(dp.max_fps, std::nullopt);
  EXPECT_EQ(screens->by_name.at("eDP-1").effective_dpi, 192.0);
  EXPECT_EQ(screens->virtual_rect, (ScreenRect{0, 0, 4480, 1440}));

  auto configured = screens_from_heads(heads, kModes, 120.0);
  ASSERT_TRUE(configured.has_value());
  for (const auto& [name, screen] : configured->by_name) EXPECT_EQ(screen.effective_dpi, 120.0) << name;
}

// Both heads lie 1920 from the origin, one on each side. The map goes by id, so 3 is met before 4,
// and an equal distance does not displace the main screen already chosen.
TEST(WaylandScreensTest, HeadsEquallyNearTheOriginLeaveTheFirstAsMain) {
  const std::map<std::uint32_t, HeadInfo> heads = {
      {3, head(3, "LEFT", -1920, 0, 100, 1.0)},
      {4, head(4, "RIGHT", 1920, 0, 100, 1.0)},
  };
  auto screens = screens_from_heads(heads, kModes, std::nullopt);
  ASSERT_TRUE(screens.has_value());
  EXPECT_EQ(screens->main.name, "LEFT");
}

// The compositor sends no event that takes the current mode away.
TEST(WaylandScreensTest, AHeadSwitchedOffIsNoLongerAScreen) {
  std::map<std::uint32_t, HeadInfo> heads = {{7, head(7, "DP-1", 0, 0, 100, 1.0)},
                                             {8, head(8, "DP-2", 1920, 0, 100, 1.0)}};
  // Switching off has to clear the current mode as well as the flag, as a head is made a screen by
  // its current mode.
  set_head_enabled(heads.at(8), false);
  auto screens = screens_from_heads(heads, kModes, std::nullopt);
  ASSERT_TRUE(screens.has_value());
  EXPECT_FALSE(screens->by_name.contains("DP-2"));
  // Switching on does not bring mode 100 back: the head stays without one until the compositor
  // names a current mode again.
  set_head_enabled(heads.at(8), true);
  EXPECT_EQ(heads.at(8).current_mode_id, std::nullopt);
}

// The connection then reads the wl_outputs instead.
TEST(WaylandScreensTest, NoHeadWithACurrentModeGivesNoScreens) {
  // The result is empty, not a set of zero screens, so the caller can tell that it has to look
  // elsewhere.
  EXPECT_FALSE(screens_from_heads({}, kModes, std::nullopt).has_value());
  EXPECT_FALSE(screens_from_heads({{9, head(9, "HDMI-A-1", 0, 0, std::nullopt, 1.0)}}, kModes,
                                  std::nullopt)
                   .has_value());
}

// sway 1.7 binds the output manager's heads to its headless outputs but
// reports each disabled, with one mode of no size and none current (its
// headless outputs run a custom mode): the heads are followed as outputs
// come, and the screens are the wl_outputs'.
TEST(WaylandScreensTest, SwaysHeadsWithoutACurrentModeLeaveTheScreensToTheOutputs) {
  if (auto missing = test_support::SwayServer::missing_programs(); !missing.empty()) {
    GTEST_SKIP() << missing.front() << " is not installed";
  }
  // The logger is shared by the tests in this program. Cleared before connecting, it holds just
  // this connection's lines for the counts at the end.
  test_support::CaptureLogger::instance().clear();
  auto sway = test_support::SwayServer::start({.width = 640, .height = 480});
  ASSERT_TRUE(sway.has_value()) << sway.error().to_string();
  WindowConfig config;
  config.enable_zwlr_output_manager = true;
  // In force before `create_new`, since the output manager is expected to be there as soon as the
  // connection is.
  set_current_window_config(config);
  // A destructor puts the default back even when an ASSERT returns early, so the option does not
  // reach later tests. Declared before the connection, it runs after the connection is gone.
  struct ResetConfig {
    ~ResetConfig() { set_current_window_config(WindowConfig()); }
  } reset_config;
  auto connection = WaylandConnection::create_new((*sway)->socket_path());
  ASSERT_TRUE(connection.has_value()) << connection.error().to_string();
  auto& conn = **connection;
  ASSERT_NE(conn.state().output_manager, nullptr);
  // Copies the heads out under the manager's lock, keyed by name instead of id. The lock is
  // released on return, so it is not held while the loop turns and changes them.
  const auto heads = [&] {
    std::map<std::string, HeadInfo> by_name;
    std::lock_guard lock(conn.state().output_manager->mutex);
    for (const auto& [id, h] : conn.state().output_manager->inner.head_info) by_name[h.name] = h;
    return by_name;
  };
  ASSERT_EQ(heads().size(), 1U);
  // A copy, because `heads()` returns a temporary map and a reference into it would dangle.
  const HeadInfo first = heads().at("HEADLESS-1");
  EXPECT_EQ(first.description, "Headless output 1");
  EXPECT_EQ(first.mode_ids.size(), 1U);
  EXPECT_FALSE(first.enabled);
  EXPECT_EQ(first.current_mode_id, std::nullopt);

  auto screens = conn.screens();
  ASSERT_TRUE(screens.has_value()) << screens.error().to_string();
  ASSERT_EQ(screens->by_name.size(), 1U);
  EXPECT_EQ(screens->main.name, "HEADLESS-1");
  EXPECT_EQ(screens->main.rect, (ScreenRect{0, 0, 640, 480}));

  ASSERT_TRUE((*sway)->swaymsg({"create_output"}).has_value());
  ASSERT_TRUE((*sway)->swaymsg({"output HEADLESS-2 resolution 800x600"}).has_value());
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  // The head, the screen and its size may arrive in different turns, so all are awaited together.
  // The width is part of the condition because the output exists before its resolution is set by
  // the second command.
  while (!(heads().contains("HEADLESS-2") && conn.screens().has_value() &&
           conn.screens()->by_name.contains("HEADLESS-2") &&
           conn.screens()->by_name.at("HEADLESS-2").rect.width == 800)) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline)
        << "the new output never became a head and a screen: " << conn.screens()->debug_text();
    // Events are read only when the loop turns, so waiting without this would never see the new
    // output.
    ASSERT_TRUE(conn.turn(true, 10).has_value());
  }
  EXPECT_EQ(conn.screens()->by_name.at("HEADLESS-2").rect, (ScreenRect{0, 0, 800, 600}));
  // Both outputs are told at 0, 0, so they overlap: the union of 640 × 480 and 800 × 600 is the
  // larger one, not the sum of the widths.
  EXPECT_EQ(conn.screens()->virtual_rect, (ScreenRect{0, 0, 800, 600}));
  // The outputs' own descriptions, as they come.
  std::vector<std::string> said;
  for (const auto& r : test_support::CaptureLogger::instance().records_for("window::os::wayland::state")) {
    said.push_back(r.message);
  }
  // One line for each output. Updates are only bounded from below, as their number depends on how
  // the compositor splits its changes.
  EXPECT_EQ(std::count(said.begin(), said.end(), "new output: OutputHandler"), 2) << said.size();
  EXPECT_GE(std::count(said.begin(), said.end(), "update output: OutputHandler"), 1);
}

}  // namespace
}  // namespace window::wayland
