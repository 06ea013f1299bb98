// A BEL printed in a pane rings the X server's bell unless `audible_bell`
// is "Disabled"; either way the visual bell starts. The bell is heard the way a desktop's sound daemon hears it: as
// an XKB bell notification on a connection of its own.

#include <string>

#include "gui/term-window/tests/desktop-window-fixture.h"
#include "window/keyboard/xcb-xkb.h"

namespace gui::term_window::testing {
namespace {

struct BellCase {
  const char* audible_bell;
  std::size_t bells;
  friend void PrintTo(const BellCase& c, std::ostream* out) { *out << c.audible_bell; }
};

class BellDesktopTest : public DesktopWindowTest, public ::testing::WithParamInterface<BellCase> {
 protected:
  std::string config_script() const override {
    return std::string("return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
                       "  cursor_blink_rate = 0, automatically_reload_config = false,\n"
                       "  visual_bell = { fade_out_duration_ms = 5000 },\n"
                       "  audible_bell = '") +
           GetParam().audible_bell + "' }\n";
  }

  // Has the peer connection told of every bell of the core keyboard.
  void listen_for_bells() {
    auto* used = xcb_xkb_use_extension_reply(peer_, xcb_xkb_use_extension(peer_, 1, 0), nullptr);
    ASSERT_NE(used, nullptr);
    const bool supported = used->supported != 0;
    std::free(used);
    ASSERT_TRUE(supported) << "the server has no XKB";
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(peer_, &xcb_xkb_id);
    ASSERT_NE(xkb, nullptr);
    xkb_first_event_ = xkb->first_event;
    auto cookie = xcb_xkb_select_events_checked(peer_, XCB_XKB_ID_USE_CORE_KBD,
                                                XCB_XKB_EVENT_TYPE_BELL_NOTIFY, 0,
                                                XCB_XKB_EVENT_TYPE_BELL_NOTIFY, 0, 0, nullptr);
    xcb_generic_error_t* error = xcb_request_check(peer_, cookie);
    ASSERT_EQ(error, nullptr);
  }

  // The bells heard so far. The window's requests are answered first, so
  // a bell it asked for has been told to the peer by the peer's own round
  // trip that follows.
  std::size_t bells_heard() {
    std::free(xcb_get_input_focus_reply(conn_->conn(), xcb_get_input_focus(conn_->conn()), nullptr));
    std::free(xcb_get_input_focus_reply(peer_, xcb_get_input_focus(peer_), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(peer_)) {
      const auto* any = reinterpret_cast<const xcb_xkb_bell_notify_event_t*>(event);
      if ((event->response_type & 0x7f) == xkb_first_event_ && any->xkbType == XCB_XKB_BELL_NOTIFY) {
        ++bells_;
      }
      std::free(event);
    }
    return bells_;
  }

  std::uint8_t xkb_first_event_ = 0;
  std::size_t bells_ = 0;
};

TEST_P(BellDesktopTest, ABelInAPaneRingsTheSystemBellAsConfiguredAndFlashes) {
  listen_for_bells();
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText)) << screen_text(*pane_);
  ASSERT_EQ(bells_heard(), 0u);

  ASSERT_TRUE(pane_->write_input("printf 'A\\aB\\n'\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "\nAB\n")) << screen_text(*pane_);
  ASSERT_TRUE(turn_until([&] { return window()->views().pane(pane_->pane_id()).bell_start.has_value(); }))
      << "the visual bell did not start";
  if (GetParam().bells > 0) {
    EXPECT_TRUE(turn_until([&] { return bells_heard() >= GetParam().bells; }, 20s)) << "no bell rang";
  }
  EXPECT_EQ(bells_heard(), GetParam().bells);
}

INSTANTIATE_TEST_SUITE_P(AudibleBell, BellDesktopTest,
                         ::testing::Values(BellCase{"SystemBeep", 1}, BellCase{"Disabled", 0}),
                         [](const auto& info) { return std::string(info.param.audible_bell); });

}  // namespace
}  // namespace gui::term_window::testing
