/*
 * Checks how a requested window geometry becomes pixel numbers, and which screen a window is
 * measured against. Small builders fill in requests, expected results and a two-screen layout, and
 * a table feeds these through resolve_geometry at a given dpi. A separate case follows the
 * fallback for an unknown screen name down to the logged error. The last test calls the rectangle
 * and screen-choice helpers directly, with layouts of its own.
 */
#include "window/common/geometry.h"

#include <gtest/gtest.h>

#include "test-support/capture-logger.h"
#include "test-support/log-level.h"

namespace window {
namespace {

ScreenInfo screen(std::string name, ScreenRect rect) {
  ScreenInfo info;
  info.name = std::move(name);
  info.rect = rect;
  return info;
}

RequestedWindowGeometry geometry(Dimension width, Dimension height,
                                 std::optional<Dimension> x = std::nullopt,
                                 std::optional<Dimension> y = std::nullopt,
                                 GeometryOrigin origin = GeometryOrigin()) {
  RequestedWindowGeometry g;
  g.width = width;
  g.height = height;
  g.x = x;
  g.y = y;
  g.origin = std::move(origin);
  return g;
}

ResolvedGeometry resolved(std::optional<std::int32_t> x, std::optional<std::int32_t> y,
                          std::size_t width, std::size_t height) {
  ResolvedGeometry g;
  g.x = x;
  g.y = y;
  g.width = width;
  g.height = height;
  return g;
}

GeometryOrigin origin(GeometryOrigin::Kind kind) {
  GeometryOrigin o;
  o.kind = kind;
  return o;
}

// Two screens side by side; the active one is on the right.
Screens two_screens() {
  // The screens differ in size and only the left one starts at x 0, so a result shows which screen
  // was used. The virtual rectangle spans both: 1920 + 2560 = 4480 wide, and 1440 high, the taller
  // of the two.
  Screens s;
  s.main = screen("left", {0, 0, 1920, 1080});
  s.active = screen("right", {1920, 0, 2560, 1440});
  s.by_name = {{"left", s.main}, {"right", s.active}};
  s.virtual_rect = {0, 0, 4480, 1440};
  return s;
}

TEST(ResolveGeometry, Table) {
  const errors::Result<Screens> screens = two_screens();
  // A failed screen query is passed on as an error value; the request must still resolve to
  // numbers.
  const errors::Result<Screens> none = errors::fail("no RandR");
  using D = Dimension;
  using O = GeometryOrigin;
  struct Case {
    const char* name;
    RequestedWindowGeometry request;
    const errors::Result<Screens>* screens;
    double dpi;
    ResolvedGeometry expected;
  };
  // Points scale by dpi / 72: 10 points give 20 pixels at 144 dpi, and 13.33, cut to 13, at 96. A
  // position is an offset from the chosen screen's corner, so 50% of "right" is 1920 + 1280 =
  // 3200. The default origin measures against the virtual rectangle. Without screens 100% becomes
  // 65535, a negative size becomes 0, and a position beyond 32 bits stops at the nearest limit.
  const Case cases[] = {
      {"points at 144 dpi", geometry(D::points(10), D::pixels(5)), &screens, 144,
       resolved({}, {}, 20, 5)},
      {"points at 96 dpi round down", geometry(D::points(10), D::pixels(5)), &screens, 96,
       resolved({}, {}, 13, 5)},
      {"percent of the main screen",
       geometry(D::percent(0.5), D::percent(0.5), {}, {}, origin(O::Kind::MainScreen)), &screens,
       96, resolved({}, {}, 960, 540)},
      {"cells scale like percent",
       geometry(D::cells(0.5), D::pixels(1), {}, {}, origin(O::Kind::MainScreen)), &screens, 96,
       resolved({}, {}, 960, 1)},
      {"position relative to the active screen",
       geometry(D::pixels(100), D::pixels(100), D::pixels(0), D::pixels(10),
                origin(O::Kind::ActiveScreen)),
       &screens, 96, resolved(1920, 10, 100, 100)},
      {"named screen",
       geometry(D::percent(1), D::percent(1), D::percent(0.5), {}, O::named("right")), &screens, 96,
       resolved(1920 + 1280, {}, 2560, 1440)},
      {"the whole virtual screen", geometry(D::percent(1), D::pixels(1)), &screens, 96,
       resolved({}, {}, 4480, 1)},
      {"no screens", geometry(D::percent(1), D::percent(1), D::pixels(0), D::pixels(0)), &none, 96,
       resolved(0, 0, 65535, 65535)},
      {"negative width", geometry(D::points(-10), D::pixels(1)), &screens, 96,
       resolved({}, {}, 0, 1)},
      {"huge position saturates",
       geometry(D::pixels(1), D::pixels(1), D::pixels(1e12f), D::pixels(-1e12f)), &screens, 96,
       resolved(INT32_MAX, INT32_MIN, 1, 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_geometry(c.request, *c.screens, c.dpi), c.expected) << c.name;
  }
}

TEST(ResolveGeometry, UnknownScreenNameFallsBackToTheMainScreen) {
  auto& logger = test_support::CaptureLogger::instance();
  test_support::LogLevelGuard level(logging::Level::Trace);
  // The logger is a shared instance, so records left by earlier code must go before the call under
  // test.
  logger.clear();
  RequestedWindowGeometry request{Dimension::percent(1), Dimension::percent(1),
                                  Dimension::pixels(0), Dimension::pixels(0),
                                  GeometryOrigin::named("nowhere")};
  const ResolvedGeometry g = resolve_geometry(request, two_screens(), 96);
  // 100% of "left", the main screen, is 1920x1080; the active screen would have given 2560x1440 at
  // x 1920.
  EXPECT_EQ(g, resolved(0, 0, 1920, 1080));
  const auto records = logger.records_for("window::connection");
  bool found = false;
  for (const auto& r : records) {
    // Only the start of the message is compared, so text may follow it, and other records may
    // surround the error.
    found |= r.level == logging::Level::Error &&
             r.message.starts_with(
                 "Requested display nowhere was not found; available displays "
                 "are: {\"left\": 1920x1080+0+0, \"right\": 2560x1440+1920+0}. "
                 "Using primary display instead");
  }
  EXPECT_TRUE(found);
}

TEST(ScreenRules, MainIsNearestTheOriginAndActiveHoldsMostOfTheWindow) {
  auto screen = [](std::string name, ScreenRect rect) {
    ScreenInfo info;
    info.name = std::move(name);
    info.rect = rect;
    return info;
  };
  const std::map<std::string, ScreenInfo> screens = {
      {"DP-1", screen("DP-1", {1920, 0, 1920, 1080})},
      {"HDMI-1", screen("HDMI-1", {0, 0, 1920, 1080})},
      {"VGA-1", screen("VGA-1", {-1024, 0, 1024, 768})},
  };
  // HDMI-1 sits exactly on the origin. VGA-1 has the smallest x, -1024, but is further away, so
  // distance decides and not the lowest coordinate.
  EXPECT_EQ(screen_nearest_origin(screens)->name, "HDMI-1");
  // Equally near: the first by name.
  const std::map<std::string, ScreenInfo> twins = {
      {"B", screen("B", {0, 10, 100, 100})},
      {"A", screen("A", {10, 0, 100, 100})},
  };
  EXPECT_EQ(screen_nearest_origin(twins)->name, "A");
  EXPECT_EQ(screen_nearest_origin({}), nullptr);

  struct Case {
    ScreenRect window;
    const char* active;  // none: no screen holds any of it
  };
  // The window at x -10 has 10 columns on VGA-1 and 90 on HDMI-1. The empty window lies at
  // HDMI-1's corner but covers no area, so it belongs to no screen, like the one far outside.
  const Case cases[] = {
      {{1800, 100, 400, 300}, "DP-1"},    // 280 of 400 columns on DP-1
      {{1700, 100, 400, 300}, "HDMI-1"},  // 220 of 400 columns on HDMI-1
      {{-10, 0, 100, 100}, "HDMI-1"},    {{5000, 5000, 10, 10}, nullptr}, {{0, 0, 0, 0}, nullptr},
  };
  for (const Case& c : cases) {
    const ScreenInfo* active = screen_holding_most_of(screens, c.window);
    if (c.active == nullptr) {
      EXPECT_EQ(active, nullptr) << c.window.x;
    } else {
      // Stops the test before the name is read through a null pointer.
      ASSERT_NE(active, nullptr) << c.window.x;
      EXPECT_EQ(active->name, c.active) << c.window.x;
    }
  }
  // The union covers the gap between the two as well: from x -1024 to 1920 + 1920 = 3840 is 4864
  // wide, and the taller screen gives 1080.
  EXPECT_EQ(union_rect({-1024, 0, 1024, 768}, {1920, 0, 1920, 1080}),
            (ScreenRect{-1024, 0, 4864, 1080}));
  // The overlap runs from 5 to 10 on both axes, 5 x 5 = 25. Rectangles that only touch at x 10
  // share no area, since the right edge is exclusive.
  EXPECT_EQ(intersection_area({0, 0, 10, 10}, {5, 5, 10, 10}), 25);
  EXPECT_EQ(intersection_area({0, 0, 10, 10}, {10, 0, 10, 10}), 0);
}

}  // namespace
}  // namespace window
