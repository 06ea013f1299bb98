// An X11 window in this process on a bare Xvfb (no window manager): the
// loop's turns are run by the test, and events are sent from a second
// client, so that what one turn delivers can be checked exactly.

#include <poll.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "executor/schedule/spawn.h"
#include "executor/task/task.h"
#include "test-support/capture-logger.h"
#include "window/x11/tests/x-window-fixture.h"

namespace window::x11 {
namespace {

xcb_colormap_t colormap_of(xcb_connection_t* peer, xcb_window_t window) {
  auto* attributes =
      xcb_get_window_attributes_reply(peer, xcb_get_window_attributes(peer, window), nullptr);
  if (attributes == nullptr) return 0;
  const xcb_colormap_t colormap = attributes->colormap;
  std::free(attributes);
  return colormap;
}

// Whether the server still knows the colormap: asking for no colours of a
// freed one fails with BadColor.
bool colormap_exists(xcb_connection_t* peer, xcb_colormap_t colormap) {
  xcb_generic_error_t* error = nullptr;
  std::free(xcb_query_colors_reply(peer, xcb_query_colors(peer, colormap, 0, nullptr), &error));
  const bool exists = error == nullptr;
  std::free(error);
  return exists;
}

TEST_F(XWindowTest, ExposuresAndConfiguresOfOneTurnGiveOneResizeThenOneRepaint) {
  open();
  if (IsSkipped()) return;
  send_expose(10, 10);
  send_configure(400, 300);
  send_expose(10, 10);
  send_configure(410, 310);
  send_expose(10, 10);
  sync();
  one_turn();
  EXPECT_EQ(texts(), (std::vector<std::string>{
                         "Resized { dimensions: Dimensions { pixel_width: 410, pixel_height: 310, "
                         "dpi: 96 }, window_state: (empty), live_resizing: true }",
                         "NeedRepaint"}));
}

TEST_F(XWindowTest, AWindowOnNoKnownScreenKeepsRunningWithTheConfiguredDpi) {
  open(2000, {{"VGA-1", 200.0}}, 110.0);
  if (IsSkipped()) return;
  // Off the only screen, which is 640×480 at the origin.
  const std::uint32_t far_away[] = {2000, 2000};
  xcb_configure_window(peer_, state_->handle_id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                       far_away);
  xcb_flush(peer_);
  sync();
  test_support::CaptureLogger::instance().clear();
  send_configure(320, 240);
  sync();
  one_turn();  // no error: the loop goes on
  EXPECT_EQ(texts().front(),
            "Resized { dimensions: Dimensions { pixel_width: 320, pixel_height: 240, dpi: 110 }, "
            "window_state: (empty), live_resizing: true }");
  bool warned = false;
  for (const auto& r :
       test_support::CaptureLogger::instance().records_for("window::os::x11::window")) {
    warned |=
        r.level == logging::Level::Warn &&
        r.message.starts_with("X::ConfigureNotify: the DPI of the window's screen is unknown: ");
  }
  EXPECT_TRUE(warned);
}

TEST_F(XWindowTest, AConfigureWithTheKnownSizeGivesNothingButConfirmsASizeRequest) {
  open();
  if (IsSkipped()) return;
  window_->set_inner_size(300, 200);
  one_turn();  // the operation's task
  EXPECT_EQ(state_->pending_inner_size, 1u);
  send_configure(300, 200);
  sync();
  one_turn();
  EXPECT_TRUE(events_.empty()) << texts().front();
  EXPECT_EQ(state_->inner_size_completions, 1u);
  // The completion goes out with the next non-empty dispatch.
  send_expose(5, 5);
  sync();
  one_turn();
  EXPECT_EQ(texts(), (std::vector<std::string>{"SetInnerSizeCompleted", "NeedRepaint"}));
}

TEST_F(XWindowTest, RepaintsAreThrottledToMaxFps) {
  open(4);  // 250 ms between repaints
  if (IsSkipped()) return;
  // The settling repaint may still hold the throttle: wait for it to end.
  ASSERT_TRUE(turn_until([&] { return !state_->paint_throttled(); }));
  window_->invalidate();
  window_->invalidate();
  window_->invalidate();
  for (int i = 0; i < 3; ++i) one_turn();
  EXPECT_EQ(count_of("NeedRepaint"), 1u);
  EXPECT_TRUE(state_->paint_throttled());
  EXPECT_TRUE(state_->invalidated);
  // The second repaint comes when the timer fires.
  ASSERT_TRUE(turn_until([&] { return count_of("NeedRepaint") >= 2; }));
  EXPECT_EQ(count_of("NeedRepaint"), 2u);
}

TEST_F(XWindowTest, RepaintsAnsweringAButtonGoOutInsideTheFrameInterval) {
  open(4);  // 250 ms between repaints
  if (IsSkipped()) return;
  ASSERT_TRUE(turn_until([&] { return !state_->paint_throttled(); }));
  window_->invalidate();
  one_turn();
  ASSERT_EQ(count_of("NeedRepaint"), 1u);
  ASSERT_TRUE(state_->paint_throttled()) << "the first repaint opens the interval";
  send_button(1, true);
  sync();
  one_turn();
  // The repaints that answer the press go out at once (FramePacer's
  // kAnswerFrames, 4), the next waits for the timer as before.
  for (std::size_t painted = 2; painted <= 5; ++painted) {
    window_->invalidate();
    one_turn();
    EXPECT_EQ(count_of("NeedRepaint"), painted) << "repaint " << painted << " was held back";
  }
  window_->invalidate();
  one_turn();
  EXPECT_EQ(count_of("NeedRepaint"), 5u);
  EXPECT_TRUE(state_->invalidated);
  ASSERT_TRUE(turn_until([&] { return count_of("NeedRepaint") >= 6; }))
      << "the held repaint never came";
}

TEST_F(XWindowTest, AnExposureHeldBackByTheFrameRateStillAsksForAWholeFrame) {
  open(4);  // 250 ms between repaints
  if (IsSkipped()) return;
  ASSERT_TRUE(turn_until([&] { return !state_->paint_throttled(); }));
  auto exposed = [](const WindowEvent& e) {
    const auto* repaint = std::get_if<event::NeedRepaint>(&e);
    return repaint != nullptr && repaint->exposed;
  };
  window_->invalidate();
  one_turn();
  ASSERT_EQ(count_of("NeedRepaint"), 1u);
  EXPECT_FALSE(exposed(events_.back())) << "an invalidation is no exposure";
  // Within the throttle: the exposure waits for the timer, and is not lost
  // in the repaint that an invalidation after it joins.
  send_expose(10, 10);
  sync();
  one_turn();
  window_->invalidate();
  ASSERT_TRUE(turn_until([&] { return count_of("NeedRepaint") >= 2; }));
  EXPECT_TRUE(exposed(events_.back()));
}

TEST_F(XWindowTest, ButtonsAndFocusDetails) {
  open();
  if (IsSkipped()) return;
  send_button(4, true);
  send_button(4, false);
  send_button(5, true);
  send_button(6, true);
  send_button(7, true);
  send_button(2, true);
  send_focus(false, 5);  // NotifyPointer: ignored
  sync();
  one_turn();
  EXPECT_EQ(texts(), (std::vector<std::string>{
                         "MouseEvent(MouseEvent { kind: VertWheel(5), coords: (7, 8), "
                         "screen_coords: (0, 0), mouse_buttons: NONE, modifiers: NONE })",
                         "MouseEvent(MouseEvent { kind: VertWheel(-5), coords: (7, 8), "
                         "screen_coords: (0, 0), mouse_buttons: NONE, modifiers: NONE })",
                         "MouseEvent(MouseEvent { kind: Press(Middle), coords: (7, 8), "
                         "screen_coords: (0, 0), mouse_buttons: NONE, modifiers: NONE })"}));
}

// The server's time of a button goes with its mouse event; CurrentTime,
// which a sent event may carry, is none.
TEST_F(XWindowTest, AButtonsServerTimeGoesWithItsMouseEvent) {
  open();
  if (IsSkipped()) return;
  struct Case {
    std::uint8_t button;
    bool press;
    xcb_timestamp_t time;
    std::optional<std::uint32_t> want;
  };
  const Case cases[] = {
      {1, true, 1000, 1000},
      {1, false, 1080, 1080},
      {4, true, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {3, true, XCB_CURRENT_TIME, std::nullopt},
  };
  for (const Case& c : cases) send_button(c.button, c.press, c.time);
  sync();
  ASSERT_TRUE(turn_until([&] { return count_of("MouseEvent") >= std::size(cases); }));
  std::vector<std::optional<std::uint32_t>> times;
  for (const WindowEvent& e : events_) {
    if (const auto* mouse = std::get_if<MouseEvent>(&e)) times.push_back(mouse->time_ms);
  }
  std::vector<std::optional<std::uint32_t>> want;
  for (const Case& c : cases) want.push_back(c.want);
  EXPECT_EQ(times, want);
}

executor::Task<void> wake_up() { co_return; }

// Records that hold `text`.
std::size_t logged_count(std::string_view text) {
  std::size_t count = 0;
  for (const auto& record : test_support::CaptureLogger::instance().records()) {
    if (record.message.find(text) != std::string::npos) ++count;
  }
  return count;
}

bool logged(std::string_view text) { return logged_count(text) > 0; }

// A repaint that waits for a reply lets xcb read the events sent before it
// off the socket into its queue; the loop handles them before it sleeps.
// The peer holds the server until it has sent a focus-in, so that the
// repaint's geometry request is answered only after it.
TEST_F(XWindowTest, AnEventReadWhileARepaintWaitedForAReplyIsHandledBeforeTheLoopSleeps) {
  open();
  if (IsSkipped()) return;
  const logging::Level level = logging::max_level();
  logging::set_max_level(logging::Level::Trace);
  // The repaints of the opening asked for the geometry too.
  test_support::CaptureLogger::instance().clear();
  constexpr std::uint8_t kNotifyNonlinear = 3;
  xcb_grab_server(peer_);
  send_focus(false, kNotifyNonlinear);  // the next repaint asks for the geometry
  send_expose(300, 200);
  std::free(xcb_get_input_focus_reply(peer_, xcb_get_input_focus(peer_), nullptr));
  std::atomic<bool> focused = false;
  std::atomic<bool> woken = false;
  std::thread peer([&] {
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!logged("unsure about geometry") && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(1ms);
    }
    send_focus(true, kNotifyNonlinear);
    std::free(xcb_get_input_focus_reply(peer_, xcb_get_input_focus(peer_), nullptr));
    xcb_ungrab_server(peer_);
    xcb_flush(peer_);
    // Only a loop that slept through the focus-in needs waking.
    deadline = std::chrono::steady_clock::now() + 20s;
    while (!focused.load() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(1ms);
    }
    if (!focused.load()) {
      woken = true;
      executor::spawn(wake_up()).detach();
    }
  });
  while (!focused.load() && !woken.load()) {
    auto turned = conn_->turn(true);
    EXPECT_TRUE(turned.has_value()) << turned.error().to_string();
    if (!turned) break;
    focused = count_of("FocusChanged(true)") > 0;
  }
  peer.join();
  logging::set_max_level(level);
  EXPECT_TRUE(logged("unsure about geometry")) << "the repaint did not ask for the geometry";
  EXPECT_FALSE(woken.load()) << "the focus-in waited in xcb's queue while the loop slept";
  EXPECT_EQ(count_of("FocusChanged(true)"), 1u);
}

// Requests our connection sends during one turn, beside the probe itself.
unsigned requests_during(xcb_connection_t* c, const std::function<void()>& turn) {
  const unsigned before = xcb_get_input_focus(c).sequence;
  turn();
  const unsigned after = xcb_get_input_focus(c).sequence;
  xcb_discard_reply(c, before);
  xcb_discard_reply(c, after);
  return after - before - 1;
}

TEST_F(XWindowTest, EventsNamingNewAtomsAskTheServerForNamesOnlyWhenTheirLogIsWritten) {
  open();
  if (IsSkipped()) return;
  const auto intern = [&](std::string_view name) {
    const auto length = static_cast<std::uint16_t>(name.size());
    auto* reply =
        xcb_intern_atom_reply(peer_, xcb_intern_atom(peer_, 0, length, name.data()), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  };
  // Atoms the window has never seen, in a property change and in a message
  // of the window manager's protocols.
  const auto send_both = [&](std::string_view property_name, std::string_view protocol_name) {
    const std::uint32_t value = 1;
    xcb_change_property(peer_, XCB_PROP_MODE_REPLACE, state_->handle_id, intern(property_name),
                        XCB_ATOM_CARDINAL, 32, 1, &value);
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = state_->handle_id;
    m.type = conn_->atoms().wm_protocols;
    m.data.data32[0] = intern(protocol_name);
    send(state_->handle_id, XCB_EVENT_MASK_NO_EVENT, &m);
    sync();
  };
  (void)conn_->atom_name(conn_->atoms().wm_protocols);
  settle();
  const logging::Level level = logging::max_level();
  logging::set_max_level(logging::Level::Debug);
  send_both("TONDREL_TEST_QUIET_PROPERTY", "TONDREL_TEST_QUIET_PROTOCOL");
  const unsigned quiet = requests_during(conn_->conn(), [&] { one_turn(); });
  logging::set_max_level(logging::Level::Trace);
  send_both("TONDREL_TEST_TRACED_PROPERTY", "TONDREL_TEST_TRACED_PROTOCOL");
  const unsigned traced = requests_during(conn_->conn(), [&] { one_turn(); });
  logging::set_max_level(level);
  EXPECT_EQ(quiet, 0u);
  EXPECT_EQ(traced, 2u);
  EXPECT_TRUE(logged("PropertyNotifyEvent TONDREL_TEST_TRACED_PROPERTY"));
  EXPECT_TRUE(logged("ClientMessage WM_PROTOCOLS/TONDREL_TEST_TRACED_PROTOCOL"));
}

TEST_F(XWindowTest, RequestsWhoseErrorsAreOnlyLoggedAreNotWaitedForAndTheirErrorsComeInALaterTurn) {
  open();
  if (IsSkipped()) return;
  settle();
  test_support::CaptureLogger::instance().clear();
  // A title change is its two properties: nothing waits on the server.
  EXPECT_EQ(requests_during(conn_->conn(), [&] { state_->set_title("a new title"); }), 2u);
  // No such colormap: the error is logged by the turn that reads an answer
  // sent after it, and names the request.
  constexpr xcb_colormap_t kNoColormap = 0x7FFFFF;
  free_colormap(*conn_, kNoColormap);
  EXPECT_EQ(conn_->requests_unchecked(), 3u);
  sync();
  one_turn();
  EXPECT_EQ(conn_->requests_unchecked(), 0u);
  EXPECT_EQ(logged_count("BadColor"), 1u);
  EXPECT_TRUE(logged("FreeColormap {"));
  EXPECT_EQ(logged_count("ChangeProperty"), 0u);
  // Without any answer the oldest are waited for, so that what is kept stays bounded.
  test_support::CaptureLogger::instance().clear();
  const std::size_t sent = RequestChecks::kMaxPending + 44;
  for (std::size_t i = 0; i < sent; ++i) free_colormap(*conn_, kNoColormap);
  EXPECT_EQ(conn_->requests_unchecked(), RequestChecks::kMaxPending);
  EXPECT_EQ(logged_count("BadColor"), 44u);
  sync();
  one_turn();
  EXPECT_EQ(conn_->requests_unchecked(), 0u);
  EXPECT_EQ(logged_count("BadColor"), sent);
}

TEST_F(XWindowTest, DeleteWindowIsACloseRequestAndDestroyNotifyRemovesTheWindow) {
  open();
  if (IsSkipped()) return;
  xcb_client_message_event_t m{};
  m.response_type = XCB_CLIENT_MESSAGE;
  m.format = 32;
  m.window = state_->handle_id;
  m.type = conn_->atoms().wm_protocols;
  m.data.data32[0] = conn_->atoms().wm_delete_window;
  send(state_->handle_id, 0, &m);
  sync();
  one_turn();
  EXPECT_EQ(texts(), (std::vector<std::string>{"CloseRequested"}));
  EXPECT_NE(conn_->x_window_by_id(state_->handle_id), nullptr);

  // Destroyed by someone else: the window leaves the table.
  const xcb_colormap_t colormap = colormap_of(peer_, state_->handle_id);
  ASSERT_NE(colormap, 0u);
  xcb_destroy_window(peer_, state_->handle_id);
  xcb_flush(peer_);
  sync();
  one_turn();
  EXPECT_EQ(texts().back(), "Destroyed");
  EXPECT_EQ(conn_->x_window_by_id(state_->handle_id), nullptr);
  // Dropping the record sends no DestroyWindow for the window that is gone.
  test_support::CaptureLogger::instance().clear();
  state_.reset();
  EXPECT_TRUE(test_support::CaptureLogger::instance().records_for("window::os::x11").empty());
  // but frees the colormap made for it. The request is not waited for:
  // the round trip makes sure the server has taken it.
  sync();
  EXPECT_FALSE(colormap_exists(peer_, colormap));
}

TEST_F(XWindowTest, AnAppearanceChangeReachesWindowsWhoseAppearanceDiffers) {
  open();
  if (IsSkipped()) return;
  ASSERT_EQ(state_->appearance, Appearance::Dark);  // no settings manager
  conn_->appearance_changed(Appearance::Light);
  conn_->appearance_changed(Appearance::Light);
  EXPECT_EQ(texts(), (std::vector<std::string>{"AppearanceChanged(Light)"}));
}

TEST_F(XWindowTest, ACloseUnregistersAtOnceAndLaterOperationsFindNoWindow) {
  open();
  if (IsSkipped()) return;
  const xcb_window_t id = state_->handle_id;
  const xcb_colormap_t colormap = colormap_of(peer_, id);
  ASSERT_TRUE(colormap_exists(peer_, colormap));
  window_->close();
  auto delivered = window_->notify(1);
  one_turn();
  one_turn();
  EXPECT_EQ(conn_->x_window_by_id(id), nullptr);
  EXPECT_EQ(state_->window_id, 0u);
  ASSERT_TRUE(delivered.await_ready());
  auto r = delivered.await_resume();
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().to_string(), fmt::format("window Window {{ res_id: {} }} is gone", id));
  // The top-level window stays on the server, unmapped, for two more seconds.
  // A round trip first: the server may serve the peer's query before the
  // unmap that came earlier on another connection.
  std::free(xcb_get_input_focus_reply(conn_->conn(), xcb_get_input_focus(conn_->conn()), nullptr));
  auto attributes =
      xcb_get_window_attributes_reply(peer_, xcb_get_window_attributes(peer_, id), nullptr);
  ASSERT_NE(attributes, nullptr);
  EXPECT_EQ(attributes->map_state, XCB_MAP_STATE_UNMAPPED);
  std::free(attributes);
  EXPECT_TRUE(turn_until([&] {
    xcb_generic_error_t* error = nullptr;
    std::free(xcb_get_window_attributes_reply(peer_, xcb_get_window_attributes(peer_, id), &error));
    const bool gone = error != nullptr;
    std::free(error);
    return gone;
  }));
  // Its colormap goes with it, even while the record lives on.
  sync();
  EXPECT_FALSE(colormap_exists(peer_, colormap));
  EXPECT_EQ(state_->colormap, 0u);
}

TEST_F(XWindowTest, TheDpiFollowsTheResourcesWhenTheSettingsChange) {
  open();
  if (IsSkipped()) return;
  const std::string resources = "Xft.dpi:\t120\n";
  xcb_change_property(peer_, XCB_PROP_MODE_REPLACE, conn_->root(), XCB_ATOM_RESOURCE_MANAGER,
                      XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(resources.size()),
                      resources.data());
  // The window re-reads the settings when this property of it changes.
  const std::uint32_t nothing = 0;
  xcb_change_property(peer_, XCB_PROP_MODE_REPLACE, state_->handle_id,
                      conn_->atoms().gtk_edge_constraints, XCB_ATOM_CARDINAL, 32, 1, &nothing);
  xcb_flush(peer_);
  sync();
  one_turn();
  EXPECT_EQ(conn_->default_dpi(), 120.0);
  EXPECT_EQ(texts(), (std::vector<std::string>{
                         "Resized { dimensions: Dimensions { pixel_width: 300, pixel_height: 200, "
                         "dpi: 120 }, window_state: (empty), live_resizing: false }"}));
}

TEST_F(XWindowTest, PropertiesOfANewWindow) {
  open();
  if (IsSkipped()) return;
  auto read = [&](xcb_atom_t property) {
    auto* reply = xcb_get_property_reply(
        peer_,
        xcb_get_property(peer_, 0, state_->handle_id, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr);
    std::string bytes(static_cast<const char*>(xcb_get_property_value(reply)),
                      static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return bytes;
  };
  EXPECT_EQ(read(XCB_ATOM_WM_CLASS), std::string("org.tondrel.test\0org.tondrel.test\0", 34));
  EXPECT_EQ(read(XCB_ATOM_WM_NAME), "test window");
  EXPECT_EQ(read(conn_->atoms().net_wm_name), "test window");
  std::uint32_t hints[5];
  const std::string motif = read(conn_->atoms().motif_wm_hints);
  ASSERT_EQ(motif.size(), sizeof(hints));
  std::memcpy(hints, motif.data(), sizeof(hints));
  // TITLE | RESIZE by default: all decorations.
  EXPECT_EQ(hints[0], 2u);
  EXPECT_EQ(hints[2], 1u);
}

TEST_F(XWindowTest, SmallServicesOfTheConnection) {
  open();
  if (IsSkipped()) return;
  EXPECT_EQ(conn_->atom_name(conn_->atoms().wm_protocols), "WM_PROTOCOLS");
  EXPECT_EQ(conn_->atom_name(0x7FFFFF), "Atom { res_id: 8388607 }");
  EXPECT_EQ(conn_->atom_name(0x7FFFFF), "Atom { res_id: 8388607 }");  // kept
  // No window manager: the name falls back, with the reason logged for
  // debugging only, since a display without one is no fault.
  EXPECT_EQ(conn_->window_manager_name(), "X11");
  const auto records =
      test_support::CaptureLogger::instance().records_for("window::os::x11::connection");
  bool logged = false;
  for (const auto& r : records) {
    if (!r.message.starts_with("error fetching window manager name: ")) continue;
    logged = true;
    EXPECT_EQ(r.level, logging::Level::Debug) << r.message;
  }
  EXPECT_TRUE(logged);
  // No settings manager: no theme, and the appearance is Dark.
  EXPECT_EQ(conn_->get_appearance(), Appearance::Dark);
  EXPECT_EQ(conn_->extension("XKEYBOARD") != nullptr, true);
  // Sizes and positions the protocol cannot carry are refused before any request.
  ResolvedGeometry empty;
  empty.height = 200;
  auto refused =
      XWindow::new_window("org.tondrel.test", "t", empty, nullptr, current_window_config());
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().to_string(), "window size 0x200 does not fit 1 to 65535 pixels");
  ResolvedGeometry far;
  far.width = far.height = 10;
  far.x = 40000;
  far.y = 0;
  refused = XWindow::new_window("org.tondrel.test", "t", far, nullptr, current_window_config());
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().to_string(),
            "window position (40000, 0) does not fit 16-bit coordinates");
  EXPECT_EQ(conn_->has_randr(), conn_->extension("RANDR") != nullptr);
}

// The peer plays the window manager: it receives what is sent to the root
// window with the substructure masks.
std::vector<std::array<std::uint32_t, 6>> client_messages(xcb_connection_t* peer) {
  std::vector<std::array<std::uint32_t, 6>> out;  // type, then the five words
  std::free(xcb_get_input_focus_reply(peer, xcb_get_input_focus(peer), nullptr));
  while (xcb_generic_event_t* e = xcb_poll_for_event(peer)) {
    if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
      const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
      out.push_back({m->type, m->data.data32[0], m->data.data32[1], m->data.data32[2],
                     m->data.data32[3], m->data.data32[4]});
    }
    std::free(e);
  }
  return out;
}

TEST_F(XWindowTest, RequestsToTheWindowManager) {
  open();
  if (IsSkipped()) return;
  const std::uint32_t mask =
      XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(peer_, conn_->root(), XCB_CW_EVENT_MASK, &mask);
  std::free(xcb_get_input_focus_reply(peer_, xcb_get_input_focus(peer_), nullptr));
  const Atoms& a = conn_->atoms();
  window_->maximize();
  window_->restore();
  window_->focus();
  window_->set_window_position({-5, 7});
  for (int i = 0; i < 4; ++i) one_turn();
  using Message = std::array<std::uint32_t, 6>;
  EXPECT_EQ(
      client_messages(peer_),
      (std::vector<Message>{
          {a.net_wm_state, 1, a.net_wm_state_maximized_vert, a.net_wm_state_maximized_horz, 0, 0},
          {a.net_wm_state, 0, a.net_wm_state_maximized_vert, a.net_wm_state_maximized_horz, 0, 0},
          {a.net_active_window, 1, 0, 0, 0, 0},
          {a.net_moveresize_window, 0x130A, static_cast<std::uint32_t>(-5), 7, 300, 200},
      }));
}

TEST_F(XWindowTest, PropertiesThatOperationsWrite) {
  open();
  if (IsSkipped()) return;
  auto words = [&](xcb_atom_t property) {
    auto* reply = xcb_get_property_reply(
        peer_,
        xcb_get_property(peer_, 0, state_->handle_id, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr);
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::vector<std::uint32_t> out(data, data + xcb_get_property_value_length(reply) / 4);
    std::free(reply);
    return out;
  };
  const std::uint8_t pixel[4] = {0x11, 0x22, 0x33, 0x44};  // R, G, B, A
  window_->set_icon(bitmaps::Image::with_rgba32(1, 1, 4, pixel));
  window_->set_resize_increments({8, 16, 2, 4});
  for (int i = 0; i < 2; ++i) one_turn();
  EXPECT_EQ(words(conn_->atoms().net_wm_icon), (std::vector<std::uint32_t>{1, 1, 0x44112233}));
  const std::vector<std::uint32_t> hints = words(XCB_ATOM_WM_NORMAL_HINTS);
  ASSERT_EQ(hints.size(), 18u);
  EXPECT_EQ(hints[0], 0x150u);
  EXPECT_EQ(hints[5], 10u);  // minimum size: base + increment
  EXPECT_EQ(hints[6], 20u);
  EXPECT_EQ(hints[9], 8u);
  EXPECT_EQ(hints[10], 16u);
  EXPECT_EQ(hints[15], 2u);
  EXPECT_EQ(hints[16], 4u);
}

TEST_F(XWindowTest, AButtonDuringAWindowManagerMoveEndsItWithARelease) {
  open();
  if (IsSkipped()) return;
  const Atoms& a = conn_->atoms();
  // A window manager that offers moves, noticed at the next settings refresh.
  xcb_change_property(peer_, XCB_PROP_MODE_REPLACE, conn_->root(), a.net_supported, XCB_ATOM_ATOM,
                      32, 1, &a.net_wm_moveresize);
  const std::uint32_t nothing = 0;
  xcb_change_property(peer_, XCB_PROP_MODE_REPLACE, state_->handle_id, a.gtk_edge_constraints,
                      XCB_ATOM_CARDINAL, 32, 1, &nothing);
  const std::uint32_t mask =
      XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(peer_, conn_->root(), XCB_CW_EVENT_MASK, &mask);
  sync();
  one_turn();
  ASSERT_TRUE(conn_->net_supported().contains(a.net_wm_moveresize));

  xcb_motion_notify_event_t motion{};
  motion.response_type = XCB_MOTION_NOTIFY;
  motion.event = state_->handle_id;
  motion.event_x = 30;
  motion.event_y = 40;
  send(state_->handle_id, XCB_EVENT_MASK_POINTER_MOTION, &motion);
  sync();
  one_turn();
  window_->request_drag_move();              // no drag position: from (0, 0)
  window_->set_window_position({100, 100});  // ignored while dragging
  one_turn();
  one_turn();
  EXPECT_TRUE(state_->dragging);
  events_.clear();
  send_button(1, true);
  sync();
  one_turn();
  EXPECT_FALSE(state_->dragging);
  EXPECT_EQ(texts(), (std::vector<std::string>{
                         "MouseEvent(MouseEvent { kind: Release(Left), coords: (30, 40), "
                         "screen_coords: (0, 0), mouse_buttons: NONE, modifiers: NONE })"}));
  using Message = std::array<std::uint32_t, 6>;
  EXPECT_EQ(client_messages(peer_), (std::vector<Message>{{a.net_wm_moveresize, 0, 0, 8, 1, 1},
                                                          {a.net_wm_moveresize, 0, 0, 11, 0, 1}}));
}

TEST_F(XWindowTest, ScreensComeFromRandRWithTheirDpiAndAreCachedUntilRandRSpeaks) {
  open(2000, {{"screen", 144.0}}, 110.0);
  if (IsSkipped()) return;
  ASSERT_TRUE(conn_->has_randr());
  auto screens = conn_->screens();
  ASSERT_TRUE(screens.has_value()) << screens.error().to_string();
  ASSERT_EQ(screens->by_name.size(), 1u);
  const ScreenInfo& screen = screens->by_name.at("screen");
  EXPECT_EQ(screen.rect, (ScreenRect{0, 0, 640, 480}));
  EXPECT_EQ(screen.effective_dpi, 144.0);  // by name, before `dpi`
  EXPECT_EQ(screen.scale, 1.0);
  EXPECT_FALSE(screen.max_fps.has_value());  // Xvfb's mode has no timings
  EXPECT_EQ(screens->main.name, "screen");
  EXPECT_EQ(screens->active.name, "screen");
  EXPECT_EQ(screens->virtual_rect, (ScreenRect{0, 0, 640, 480}));

  auto cached = conn_->cached_screens();
  ASSERT_TRUE(cached.has_value());
  EXPECT_TRUE(conn_->has_cached_screens());
  // Any RandR notification empties the cache; the next question asks the server.
  xcb_randr_screen_change_notify_event_t change{};
  change.response_type = static_cast<std::uint8_t>(conn_->extension("RANDR")->first_event +
                                                   XCB_RANDR_SCREEN_CHANGE_NOTIFY);
  alignas(8) unsigned char raw[32] = {};
  std::memcpy(raw, &change, sizeof(change));
  ASSERT_TRUE(conn_->process_xcb_event(*reinterpret_cast<const xcb_generic_event_t*>(raw)));
  EXPECT_FALSE(conn_->has_cached_screens());
  EXPECT_TRUE(conn_->cached_screens().has_value());
}

TEST(XConnection, NoDisplayIsTheError) {
  auto c = XConnection::create_new(":65000");
  ASSERT_FALSE(c.has_value());
  EXPECT_EQ(c.error().to_string(),
            "XOpenDisplay failed to open a display. Check the $DISPLAY env var");
}

}  // namespace
}  // namespace window::x11
