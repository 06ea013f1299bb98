// Pointer cursors of an X11 window in this process on Xvfb: themes from
// Debian's cursor packages and generated ones, found through XCURSOR_PATH
// and sized by XCURSOR_SIZE, read back from the screen through XFIXES with
// the pointer over the window.

#include <xcb/xfixes.h>

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "test-support/temp-dir.h"
#include "window/x11/tests/x-window-fixture.h"
#include "window/x11/tests/xcursor-builder.h"
#include "window/x11/x-cursor-state.h"

namespace window::x11 {
namespace {

// What XFIXES reported of the cursor. The zeros remain when no image came back, so a failed query
// cannot pass for a shown cursor; the defaulted equality compares all three fields at once.
struct ShownCursor {
  std::uint16_t width = 0, height = 0;
  std::uint32_t first_pixel = 0;
  friend bool operator==(const ShownCursor&, const ShownCursor&) = default;
};

class CursorTest : public XWindowTest {
 protected:
  // The cursor state was created on conn_, so it is destroyed before the base class's teardown
  // runs.
  void TearDown() override {
    cursors_.reset();
    XWindowTest::TearDown();
  }

  // Replaces the cursor state with one that sees only `env` as its environment. The lambda keeps
  // its own copy of the map, so lookups still work after this call returns.
  void make(std::map<std::string, std::string> env, WindowConfig config = {}) {
    // emplace keeps a HOME the test gave; otherwise it is an empty temporary directory, so cursor
    // themes in the real home cannot change the result.
    env.emplace("HOME", home_.path().string());
    cursors_ = XCursorState::create(conn_, config,
                                    [env](std::string_view name) -> std::optional<std::string> {
                                      auto it = env.find(std::string(name));
                                      if (it == env.end()) return std::nullopt;
                                      return it->second;
                                    });
  }

  // The cursor the screen shows with the pointer inside the window.
  ShownCursor shown() {
    // With no source window the move is unconditional: the pointer lands at (10, 10) of the child
    // window wherever it was before.
    xcb_warp_pointer(peer_, XCB_WINDOW_NONE, state_->child_window_id, 0, 0, 0, 0, 10, 10);
    // XFIXES wants the client to announce its version before other requests of the extension, so
    // this comes before the image query.
    std::free(
        xcb_xfixes_query_version_reply(peer_, xcb_xfixes_query_version(peer_, 4, 0), nullptr));
    auto* reply =
        xcb_xfixes_get_cursor_image_reply(peer_, xcb_xfixes_get_cursor_image(peer_), nullptr);
    ShownCursor out;
    if (reply != nullptr) {
      out.width = reply->width;
      out.height = reply->height;
      // An empty image has no first pixel to read.
      if (out.width > 0 && out.height > 0) {
        out.first_pixel = xcb_xfixes_get_cursor_image_cursor_image(reply)[0];
      }
    }
    std::free(reply);
    return out;
  }

  // Counts captured records by prefix and level. The tests read the cursor code's choices from
  // these records, since the screen shows only the resulting image and not the file it came from.
  std::size_t records_starting(std::string_view text,
                               logging::Level level = logging::Level::Trace) {
    std::size_t n = 0;
    for (const auto& r :
         test_support::CaptureLogger::instance().records_for("window::os::x11::cursor")) {
      n += r.level == level && r.message.starts_with(text) ? 1 : 0;
    }
    return n;
  }

  test_support::TempDir home_;
  test_support::TempDir themes_;
  std::unique_ptr<XCursorState> cursors_;
};

TEST_F(CursorTest, ADebianThemeWithTheImageNearestTheSize) {
  open();
  if (IsSkipped()) return;
  if (!std::filesystem::exists("/usr/share/icons/DMZ-White/cursors/xterm")) {
    GTEST_SKIP() << "dmz-cursor-theme is not installed";
  }
  WindowConfig config;
  config.xcursor_theme = "DMZ-White";
  // 28 lies 4 away from both 24 and 32; the checks below expect the 24 image to win this tie.
  make({{"XCURSOR_PATH", "/usr/share/icons"}, {"XCURSOR_SIZE", "28"}}, config);
  ASSERT_TRUE(cursors_->pict_format().has_value());
  EXPECT_EQ(cursors_->size(), 28u);
  EXPECT_EQ(cursors_->icon_path(), (std::vector<std::string>{"/usr/share/icons"}));
  ASSERT_TRUE(cursors_->set_cursor(state_->handle_id, MouseCursor::Text).has_value());
  // The theme has no "text": the next name, "xterm", of sizes 24, 32 and 48.
  EXPECT_EQ(records_starting("Some(Text) resolved to /usr/share/icons/DMZ-White/cursors/xterm"),
            1u);
  const ShownCursor text = shown();
  EXPECT_EQ(text.width, 24);
  EXPECT_EQ(text.height, 24);
}

TEST_F(CursorTest, TheDefaultThemeInheritsAcrossDirectories) {
  open();
  if (IsSkipped()) return;
  if (!std::filesystem::exists("/usr/share/icons/Adwaita/cursors/default")) {
    GTEST_SKIP() << "adwaita-icon-theme is not installed";
  }
  // This "default" theme has an index but no cursors, so the search has to follow Inherits, and
  // the parent is found in the other directory of XCURSOR_PATH. The size "+32", with its sign, is
  // read as 32.
  themes_.file("default/index.theme", "[Icon Theme]\nInherits=Adwaita, DMZ-White\n");
  make({{"XCURSOR_PATH", themes_.path().string() + ":/usr/share/icons"}, {"XCURSOR_SIZE", "+32"}});
  // Nothing names a theme here, so theme() is empty, and yet the search starts at "default", as
  // the records show.
  EXPECT_FALSE(cursors_->theme().has_value());
  ASSERT_TRUE(cursors_->set_cursor(state_->handle_id, MouseCursor::Default).has_value());
  // The system's own default theme may say the same: Adwaita is walked once anyway.
  EXPECT_GE(records_starting("theme default inherits from theme Adwaita"), 1u);
  EXPECT_EQ(records_starting("Some(Default) resolved to /usr/share/icons/Adwaita/cursors/default"),
            1u);
  EXPECT_EQ(shown().width, 32);
}

TEST_F(CursorTest, AGeneratedFileOfSizes24And32) {
  open();
  if (IsSkipped()) return;
  themes_.file("gen/cursors/text", xcursor_file({image_entry(24), image_entry(32)}));
  WindowConfig config;
  config.xcursor_theme = "gen";
  // Size 28 is equally far from both images and takes 24; 40 is 16 from 24 but 8 from 32 and takes
  // 32. The state is made anew for each size because the size comes from its environment.
  for (const auto& [size, side] : {std::pair{"28", 24}, std::pair{"40", 32}}) {
    make({{"XCURSOR_PATH", themes_.path().string()}, {"XCURSOR_SIZE", size}}, config);
    ASSERT_TRUE(cursors_->set_cursor(state_->handle_id, MouseCursor::Text).has_value());
    const ShownCursor text = shown();
    EXPECT_EQ(text.width, side) << size;
    // The image's colour names its nominal size.
    EXPECT_EQ(text.first_pixel, 0xFF000000u | static_cast<std::uint32_t>(side)) << size;
  }
}

TEST_F(CursorTest, EachShapeIsBuiltOnceAndTheHiddenPointerIsBlank) {
  open();
  if (IsSkipped()) return;
  // The two shapes have different sizes, so the width alone tells which one is on the screen.
  themes_.file("gen/cursors/text", xcursor_file({image_entry(24)}));
  themes_.file("gen/cursors/default", xcursor_file({image_entry(32)}));
  WindowConfig config;
  config.xcursor_theme = "gen";
  make({{"XCURSOR_PATH", themes_.path().string()}}, config);
  // Nothing is applied yet, so hiding first changes nothing.
  EXPECT_TRUE(cursors_->set_cursor(state_->handle_id, std::nullopt).has_value());
  EXPECT_EQ(records_starting("Some("), 0u);
  // Text is set three times, once after a change of shape and once while already shown, yet
  // resolved once: a built cursor is kept and reused.
  for (auto shape :
       {MouseCursor::Text, MouseCursor::Default, MouseCursor::Text, MouseCursor::Text}) {
    ASSERT_TRUE(cursors_->set_cursor(state_->handle_id, shape).has_value());
  }
  EXPECT_EQ(records_starting("Some(Text) resolved to"), 1u);
  EXPECT_EQ(records_starting("Some(Default) resolved to"), 1u);
  EXPECT_EQ(shown().width, 24);
  ASSERT_TRUE(cursors_->set_cursor(state_->handle_id, std::nullopt).has_value());
  // The hidden pointer is a real cursor of one fully transparent pixel.
  EXPECT_EQ(shown(), (ShownCursor{1, 1, 0}));
}

TEST_F(CursorTest, UnusableFilesAreSkippedAndTheCoreFontIsTheLastResort) {
  open();
  if (IsSkipped()) return;
  // A file declaring 65535 × 65535 pixels with 100 bytes of them, then a good one.
  themes_.file("first/gen/cursors/text", xcursor_file({image_entry(24, 65535, 65535, 100)}));
  themes_.file("second/gen/cursors/text", xcursor_file({image_entry(24)}));
  WindowConfig config;
  config.xcursor_theme = "gen";
  make(
      {{"XCURSOR_PATH", themes_.path().string() + "/first:" + themes_.path().string() + "/second"}},
      config);
  ASSERT_TRUE(cursors_->set_cursor(state_->handle_id, MouseCursor::Text).has_value());
  // The declared pixels would need about 16 GiB at 4 bytes each, so the file is refused by
  // comparing that with its length. The error is logged and the search goes on to the second
  // directory.
  EXPECT_EQ(records_starting(themes_.path().string() + "/first/gen/cursors/text: cursor image is "
                                                       "larger than the file",
                             logging::Level::Error),
            1u);
  EXPECT_EQ(shown().width, 24);

  // No theme has a wait cursor: the core font's watch.
  ASSERT_TRUE(cursors_->set_cursor(state_->handle_id, MouseCursor::Wait).has_value());
  EXPECT_EQ(records_starting("loading X11 basic cursor 150 for Some(Wait)"), 1u);
  // The core font's glyph comes from the server, so only its presence is checked and not an exact
  // size.
  EXPECT_GT(shown().width, 0);
}

TEST_F(CursorTest, TheSizeFromTheResources) {
  open();
  if (IsSkipped()) return;
  struct Case {
    std::string resources;
    std::map<std::string, std::string> env;
    std::optional<std::uint32_t> option;
    std::uint32_t size;
  };
  // The order of precedence is the config option, XCURSOR_SIZE, Xcursor.size, Xft.dpi, then 24. A
  // value that is not a whole number counts as absent: "36px" falls through to 30 and "big" to the
  // dpi. The dpi gives dpi * 16 / 72 rounded down: 192 gives 42 and 96 gives 21.
  const Case cases[] = {
      {"Xft.dpi:\t192\n", {}, std::nullopt, 42},
      {"Xft.dpi:\t96\n", {}, std::nullopt, 21},
      {"Xft.dpi:\t96.0\n", {}, std::nullopt, 24},  // not a whole number: passed over
      {"Xcursor.size:\t30\nXft.dpi:\t192\n", {}, std::nullopt, 30},
      {"Xcursor.size:\tbig\nXft.dpi:\t192\n", {}, std::nullopt, 42},
      {"Xcursor.size:\t30\n", {{"XCURSOR_SIZE", "36"}}, std::nullopt, 36},
      {"Xcursor.size:\t30\n", {{"XCURSOR_SIZE", "36px"}}, std::nullopt, 30},
      {"Xcursor.size:\t30\n", {{"XCURSOR_SIZE", "36"}}, 48, 48},
      {"", {}, std::nullopt, 24},
  };
  for (const Case& c : cases) {
    // Replacing the whole property leaves nothing of the case before.
    xcb_change_property(peer_, XCB_PROP_MODE_REPLACE, conn_->root(), XCB_ATOM_RESOURCE_MANAGER,
                        XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(c.resources.size()),
                        c.resources.data());
    // The peer and conn_ are separate connections, ordered only by the server: the write must have
    // arrived there before conn_ reads the resources again, and that must happen before make()
    // takes its size from them.
    sync();
    conn_->reload_xsettings_and_resources();
    WindowConfig config;
    config.xcursor_size = c.option;
    make(c.env, config);
    EXPECT_EQ(cursors_->size(), c.size) << c.resources;
  }
  const std::string theme = "Xcursor.theme:\tfrom-resources\n";
  xcb_change_property(peer_, XCB_PROP_MODE_REPLACE, conn_->root(), XCB_ATOM_RESOURCE_MANAGER,
                      XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(theme.size()), theme.data());
  sync();
  conn_->reload_xsettings_and_resources();
  make({});
  EXPECT_EQ(cursors_->theme(), "from-resources");
  // The resources still name "from-resources", so this shows that the config goes first.
  WindowConfig config;
  config.xcursor_theme = "from-config";
  make({}, config);
  EXPECT_EQ(cursors_->theme(), "from-config");
}

}  // namespace
}  // namespace window::x11
