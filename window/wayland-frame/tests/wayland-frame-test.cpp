// The window's own frame on a real compositor without server-side
// decorations (this weston offers no xdg-decoration): shown or not by
// `window_decorations`, the content size without it, its paint throttle,
// and on weston's X11 back end a real pointer on it (xdotool), with the
// screen read back from Xvfb.

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "test-support/child-process.h"
#include "test-support/images/image-writer.h"
#include "window/wayland/tests/wayland-window-fixture.h"

namespace window::wayland {
namespace {

using input_types::WindowDecorationFlags;
using wayland_frame::FrameRect;

WindowConfig with_decorations(WindowDecorationFlags flags) {
  WindowConfig config;
  config.window_decorations = flags;
  return config;
}

TEST_F(WaylandWindowTest, WithoutCompositorDecorationsTheWindowDrawsItsOwnFrameAroundTheContent) {
  open();
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_TRUE(draw_a_frame());
  ASSERT_NE(state_->frame, nullptr);
  EXPECT_TRUE(state_->frame->visible());
  EXPECT_EQ(state_->decoration, nullptr);
  EXPECT_EQ(state_->frame->window_geometry(), (FrameRect{0, -30, 300, 230}));
  EXPECT_EQ(state_->dimensions, (Dimensions{300, 200, 96}));
}

TEST_F(WaylandWindowTest, WhichDecorationsShowTheOwnFrame) {
  struct Case {
    WindowDecorationFlags flags;
    bool shown;
  };
  const Case cases[] = {
      {WindowDecorationFlags::TITLE | WindowDecorationFlags::RESIZE, true},
      {WindowDecorationFlags::TITLE, true},
      {WindowDecorationFlags::RESIZE, false},
      {WindowDecorationFlags::NONE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags.bits());
    open({}, with_decorations(c.flags));
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_NE(state_->frame, nullptr);
    EXPECT_EQ(state_->frame->visible(), c.shown);
    EXPECT_EQ(state_->frame->window_geometry(),
              c.shown ? (FrameRect{0, -30, 300, 230}) : (FrameRect{0, 0, 300, 200}));
    TearDown();
  }
}

TEST_F(WaylandWindowTest, AMaximizedWindowsSizeIncludesTheFrameAndTheContentGetsTheRest) {
  open();
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_TRUE(draw_a_frame());
  window_->maximize();
  ASSERT_TRUE(turn_until([&] {
    const auto r = events_of<event::Resized>();
    return !r.empty() && r.back().window_state.contains(WindowState::MAXIMIZED);
  })) << "the window was not maximized";
  const Dimensions content = events_of<event::Resized>().back().dimensions;
  EXPECT_GT(content.pixel_width, 300U);
  // The compositor's size is the window geometry: title bar and content.
  const FrameRect geometry = state_->frame->window_geometry();
  EXPECT_EQ(geometry.y, -30);
  EXPECT_EQ(static_cast<std::size_t>(geometry.width), content.pixel_width);
  EXPECT_EQ(static_cast<std::size_t>(geometry.height), content.pixel_height + 30);
  EXPECT_TRUE(state_->frame->maximized());
}

TEST_F(WaylandWindowTest, AFullScreenWindowShowsNoFrame) {
  // The kiosk shell makes every toplevel full screen.
  open({.width = 640, .height = 480, .shell = "kiosk-shell.so"});
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_TRUE(turn_until([&] { return !events_of<event::Resized>().empty(); }));
  EXPECT_EQ(events_of<event::Resized>().back().dimensions, (Dimensions{640, 480, 96}));
  EXPECT_TRUE(state_->frame->shown());
  EXPECT_FALSE(state_->frame->visible());
  EXPECT_EQ(state_->frame->window_geometry(), (FrameRect{0, 0, 640, 480}));
}

TEST_F(WaylandWindowTest, OnScreenTheWindowRepaintsOncePerFrameTheCompositorShows) {
  open();
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_TRUE(draw_a_frame());
  // A repaint asked for before the buffer was there may still be listed.
  events_.clear();
  state_->invalidate();
  ASSERT_TRUE(turn_until([&] { return !events_of<event::NeedRepaint>().empty(); }));
  ASSERT_NE(state_->frame_callback, nullptr) << "a repaint of a shown window waits for a frame";
  events_.clear();
  for (int i = 0; i < 3; ++i) state_->invalidate();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(conn_->turn(false).has_value());
  // Nothing was drawn for the last repaint; the compositor still answers.
  ASSERT_TRUE(turn_until([&] { return !events_of<event::NeedRepaint>().empty(); }))
      << "the frame callback never came";
  EXPECT_EQ(events_of<event::NeedRepaint>().size(), 1U);
}

// The root window of the X server weston shows its output on, as RGB.
struct Screen {
  std::int32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  std::array<int, 3> at(std::int32_t x, std::int32_t y) const {
    const std::size_t i = static_cast<std::size_t>(y * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  // The bounding box of the pixels of one colour.
  std::optional<FrameRect> find(std::array<int, 3> colour) const {
    std::int32_t x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        if (at(x, y) != colour) continue;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
    if (x1 < 0) return std::nullopt;
    return FrameRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }
};

class WaylandFrameOnX11Test : public WaylandWindowTest {
 protected:
  static constexpr std::array<int, 3> kTitleColour = {255, 0, 255};
  static constexpr std::array<int, 3> kButtonColour = {0, 255, 0};

  void open_on_x11() {
    for (const char* program : {"xdotool"}) {
      if (!test_support::program_available(program)) GTEST_SKIP() << program << " is not installed";
    }
    WindowConfig config;
    config.frame.active_titlebar_bg = {1, 0, 1, 1};
    config.frame.inactive_titlebar_bg = {1, 0, 1, 1};
    config.frame.button_bg = {0, 1, 0, 1};
    open({.width = 640, .height = 480, .x11_display = "xvfb"}, config);
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(draw_a_frame());
    // Weston's X11 back end takes the pointer from the moment it enters
    // its window, which it started under: out and in again.
    move_to(1000, 700);
    std::optional<FrameRect> bar;
    ASSERT_TRUE(turn_until([&] { return (bar = title_bar()).has_value(); }))
        << "the title bar never showed";
    // The shell may place the window with its title bar above the top of
    // the screen: moved into the open by the rows that show, and waited
    // for where the drag ends (on the way a whole bar shows too).
    if (bar->height < 29) {
      const std::int32_t top = bar->y + bar->height - 29 + 150;
      drag(bar->x + 40, bar->y + bar->height / 2, bar->x + 40, bar->y + bar->height / 2 + 150);
      ASSERT_TRUE(turn_until([&] {
        bar = title_bar();
        return bar && bar->height == 29 && bar->y == top;
      })) << "the title bar is still hidden";
    }
    events_.clear();
  }

  Screen grab() {
    Screen s;
    xcb_connection_t* x = xcb_connect(xvfb_->display().c_str(), nullptr);
    if (xcb_connection_has_error(x) != 0) return s;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    auto* reply =
        xcb_get_image_reply(x,
                            xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                          screen->width_in_pixels, screen->height_in_pixels, ~0u),
                            nullptr);
    if (reply != nullptr) {
      s.width = screen->width_in_pixels;
      s.height = screen->height_in_pixels;
      const std::uint8_t* data = xcb_get_image_data(reply);
      s.rgb.resize(static_cast<std::size_t>(s.width * s.height) * 3);
      for (std::size_t i = 0; i < static_cast<std::size_t>(s.width * s.height); ++i) {
        s.rgb[i * 3 + 0] = data[i * 4 + 2];
        s.rgb[i * 3 + 1] = data[i * 4 + 1];
        s.rgb[i * 3 + 2] = data[i * 4 + 0];
      }
      std::free(reply);
    }
    xcb_disconnect(x);
    last_ = s;
    return s;
  }

  // The title bar's background on screen, with the turns that draw it.
  std::optional<FrameRect> title_bar() {
    for (int i = 0; i < 3; ++i) (void)conn_->turn(false);
    return grab().find(kTitleColour);
  }

  void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    auto done = test_support::run_child(args, {{"DISPLAY", xvfb_->display()}});
    ASSERT_TRUE(done.has_value() && done->exit_status == 0) << "xdotool " << args[1] << " failed";
  }
  void move_to(std::int32_t x, std::int32_t y) {
    xdotool({"mousemove", std::to_string(x), std::to_string(y)});
  }
  // Pressed at `from`, moved in steps, released at `to`.
  void drag(std::int32_t fx, std::int32_t fy, std::int32_t tx, std::int32_t ty) {
    move_to(fx, fy);
    ASSERT_TRUE(turn_until([&] { return conn_->state().frame_pointer.has_value(); }))
        << "the pointer never reached the frame";
    const std::uint32_t serial = conn_->state().seats.at(0)->last_serial;
    xdotool({"mousedown", "1"});
    // The move or resize starts where the compositor has it before the
    // pointer goes on.
    ASSERT_TRUE(turn_until([&] { return conn_->state().seats.at(0)->last_serial != serial; }))
        << "the press never arrived";
    ASSERT_TRUE(conn_->roundtrip().has_value());
    for (int i = 1; i <= 4; ++i) {
      for (int t = 0; t < 3; ++t) (void)conn_->turn(false);
      move_to(fx + (tx - fx) * i / 4, fy + (ty - fy) * i / 4);
    }
    for (int t = 0; t < 3; ++t) (void)conn_->turn(false);
    xdotool({"mouseup", "1"});
  }

  void TearDown() override {
    // Where the screen can be looked at afterwards.
    if (const char* dir = std::getenv("TONDREL_TEST_SHOT_DIR"); dir != nullptr && last_.width > 0) {
      std::vector<std::uint8_t> rgba;
      for (std::size_t i = 0; i < last_.rgb.size(); i += 3) {
        rgba.insert(rgba.end(), {last_.rgb[i], last_.rgb[i + 1], last_.rgb[i + 2], 255});
      }
      const auto png = test_support::encode_png(static_cast<std::uint32_t>(last_.width),
                                                static_cast<std::uint32_t>(last_.height), rgba);
      const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      std::ofstream(std::string(dir) + "/" + name + ".png", std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()),
                 static_cast<std::streamsize>(png.size()));
    }
    WaylandWindowTest::TearDown();
  }

  Screen last_;
};

TEST_F(WaylandFrameOnX11Test, TheTitleBarIsDrawnAboveTheContentWithItsButtons) {
  open_on_x11();
  if (HasFatalFailure() || IsSkipped()) return;
  const auto bar = title_bar();
  ASSERT_TRUE(bar.has_value());
  // 300 wide with the buttons; 29 rows of background above the border line.
  const auto buttons = last_.find(kButtonColour);
  ASSERT_TRUE(buttons.has_value()) << "no buttons drawn";
  EXPECT_EQ(bar->width, 300 - 3 * 45);
  EXPECT_EQ(bar->height, 29);
  EXPECT_EQ(buttons->x, bar->x + 300 - 3 * 45);
  EXPECT_EQ(buttons->width, 3 * 45);
  EXPECT_EQ(buttons->y, bar->y);
  EXPECT_EQ(buttons->height, 29);
  // The title's text on the title bar's background.
  std::size_t light = 0;
  for (std::int32_t y = bar->y; y < bar->y + 29; ++y) {
    for (std::int32_t x = bar->x; x < bar->x + bar->width; ++x) {
      if (last_.at(x, y)[1] > 150) ++light;
    }
  }
  EXPECT_GT(light, 30U) << "no title text";
}

TEST_F(WaylandFrameOnX11Test, DraggingTheTitleBarMovesTheWindow) {
  open_on_x11();
  if (HasFatalFailure() || IsSkipped()) return;
  const auto before = title_bar();
  ASSERT_TRUE(before.has_value());
  drag(before->x + 40, before->y + 10, before->x + 40 + 120, before->y + 10 + 80);
  if (HasFatalFailure()) return;
  std::optional<FrameRect> after;
  ASSERT_TRUE(turn_until([&] {
    after = title_bar();
    return after && after->x == before->x + 120 && after->y == before->y + 80;
  })) << "the window did not move by (120, 80) from ("
      << before->x << ", " << before->y << "): at "
      << (after ? std::to_string(after->x) + ", " + std::to_string(after->y) : "none");
  EXPECT_TRUE(events_of<MouseEvent>().empty()) << "the frame's pointer reached the terminal";
}

TEST_F(WaylandFrameOnX11Test, DraggingTheBottomRightCornerResizesTheContent) {
  open_on_x11();
  if (HasFatalFailure() || IsSkipped()) return;
  auto bar = title_bar();
  ASSERT_TRUE(bar.has_value());
  // Room below and to the right: the title bar to (100, 100) first.
  drag(bar->x + 40, bar->y + 10, 140, 110);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(turn_until([&] {
    bar = title_bar();
    return bar && bar->x == 100 && bar->y == 100;
  })) << "the window did not move to (100, 100)";
  // The margin below and right of the content's corner (content 300 × 200
  // under a 30-row title bar).
  const std::int32_t x = bar->x + 300 + 3, y = bar->y + 30 + 200 + 3;
  move_to(x, y);
  ASSERT_TRUE(turn_until([&] {
    return conn_->state().frame_pointer &&
           conn_->state().frame_pointer->shape == MouseCursor::SeResize;
  })) << "the corner does not show its arrow";
  drag(x, y, x + 50, y + 40);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(turn_until([&] {
    const auto r = events_of<event::Resized>();
    return !r.empty() && r.back().dimensions == Dimensions{350, 240, 96};
  })) << "no Resized to 350 x 240; last: "
      <<
      [&] {
        std::string all;
        for (auto& r : events_of<event::Resized>())
          all += std::to_string(r.dimensions.pixel_width) + "x" +
                 std::to_string(r.dimensions.pixel_height) + " ";
        return all;
      }()
      << (events_of<event::Resized>().empty()
              ? std::string("none")
              : event_debug_text(WindowEvent(events_of<event::Resized>().back())));
}

TEST_F(WaylandFrameOnX11Test, TheCloseButtonAsksToCloseAndTheWindowStays) {
  open_on_x11();
  if (HasFatalFailure() || IsSkipped()) return;
  const auto bar = title_bar();
  ASSERT_TRUE(bar.has_value());
  move_to(bar->x + 300 - 20, bar->y + 12);
  ASSERT_TRUE(turn_until([&] { return conn_->state().frame_pointer.has_value(); }));
  // Lit under the pointer.
  ASSERT_TRUE(turn_until([&] {
    (void)title_bar();
    return last_.at(bar->x + 300 - 40, bar->y + 2) == std::array<int, 3>{31, 31, 31};
  })) << "the close button is not lit";
  xdotool({"click", "1"});
  ASSERT_TRUE(turn_until([&] { return !events_of<event::CloseRequested>().empty(); }))
      << "no CloseRequested";
  EXPECT_NE(conn_->wayland_window_by_id(window_->id()), nullptr);
}

}  // namespace
}  // namespace window::wayland
