// A Wayland window of this process on a real headless compositor: its
// globals, its configure sequence, its OpenGL surface, and the keyboard and
// pointer paths. The headless compositor has no input devices and so no
// seat: the input tests hand the seat's events to the connection the way
// its listeners do, with a keymap compiled from xkb-data.

#include <gtest/gtest.h>

#include "test-support/capture-logger.h"
#include "window/egl/gl-connection.h"
#include "window/wayland/tests/wayland-window-fixture.h"

namespace window::wayland {
namespace {

// Runs a window against a real compositor and checks the recorded events, the connection's state
// and the window's own fields. Most tests begin with opened() and return when it reports a skip or
// a failed setup. From there a test either turns the loop until something arrives, or calls the
// connection's keyboard, text-input and pointer entry points itself and reads the result straight
// away. The recorded events pile up over a whole test, so a test that counts a later phase clears
// them first.
constexpr std::uint32_t kEvdevA = 30;
constexpr std::uint32_t kEvdevLeftShift = 42;

TEST_F(WaylandWindowTest, TheConnectionBindsTheRequiredGlobalsAndLeavesMissingOnesAbsent) {
  if (!opened()) return;
  const WaylandState& s = conn_->state();
  EXPECT_NE(s.shm, nullptr);
  EXPECT_NE(s.shm_pool, nullptr);
  EXPECT_NE(s.compositor, nullptr);
  EXPECT_NE(s.subcompositor, nullptr);
  EXPECT_NE(s.wm_base, nullptr);
  EXPECT_NE(s.data_device_manager, nullptr);
  EXPECT_EQ(s.outputs.size(), 1U);
  // This compositor offers none of these.
  EXPECT_EQ(s.decoration_manager, nullptr);
  EXPECT_EQ(s.primary_selection_manager, nullptr);
  EXPECT_EQ(s.text_input_manager, nullptr);
  // With no seat here, the text-input test makes a SeatInfo of its own, and set_clipboard fails in
  // the closing test.
  EXPECT_TRUE(s.seats.empty());
  EXPECT_EQ(conn_->window_manager_name(), "Wayland");
  EXPECT_EQ(conn_->kind(), Connection::Kind::Wayland);
}

// Starts weston itself instead of through opened(), because open_window() asserts that the
// connection succeeds and here it has to fail.
TEST_F(WaylandWindowTest, WithTheOutputManagerEnabledACompositorWithoutItIsRefused) {
  if (!test_support::WestonServer::available()) GTEST_SKIP() << "weston is not installed";
  auto weston = test_support::WestonServer::start();
  ASSERT_TRUE(weston.has_value()) << "weston did not open its socket";
  WindowConfig config;
  config.enable_zwlr_output_manager = true;
  // create_new is given only the socket path, so the option must be in the current config before
  // the call. TearDown puts the default config back.
  set_current_window_config(config);
  auto c = WaylandConnection::create_new(weston->socket_path());
  ASSERT_FALSE(c.has_value());
  EXPECT_EQ(c.error().to_string(), "the compositor offers no zwlr_output_manager_v1");
}

TEST_F(WaylandWindowTest, AWindowTheCompositorSizesIsResizedToItAndRepainted) {
  // The kiosk shell makes every toplevel fill the output.
  if (!opened({.width = 640, .height = 480, .shell = "kiosk-shell.so"})) return;
  // Resized is read right after this wait with no further turn, so the test also requires it to be
  // delivered no later than the first repaint.
  ASSERT_TRUE(turn_until([&] { return !events_of<event::NeedRepaint>().empty(); }))
      << "no repaint after the first configure";
  const auto resized = events_of<event::Resized>();
  ASSERT_FALSE(resized.empty()) << "no Resized event";
  // The fixture asks for 300×200, so 640×480 can only have come from the compositor. The third
  // number is the dpi, 96 at scale 1.
  EXPECT_EQ(resized.back().dimensions, (Dimensions{640, 480, 96}));
  EXPECT_EQ(state_->dimensions, (Dimensions{640, 480, 96}));
}

TEST_F(WaylandWindowTest, AWindowThatChoosesItsSizeKeepsItAndRepaintsOncePerTurn) {
  if (!opened()) return;
  ASSERT_TRUE(turn_until([&] { return !events_of<event::NeedRepaint>().empty(); }));
  EXPECT_EQ(state_->dimensions, (Dimensions{300, 200, 96}));
  // Forgets the first repaint, so that the count below covers only the three invalidate() calls.
  events_.clear();
  state_->invalidate();
  state_->invalidate();
  state_->invalidate();
  ASSERT_TRUE(turn_until([&] { return !events_of<event::NeedRepaint>().empty(); }));
  // turn_until stops at the first repaint it sees. These extra turns give a second one the chance
  // to show up, without which the count of 1 would prove little.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(conn_->turn(false).has_value());
  EXPECT_EQ(events_of<event::NeedRepaint>().size(), 1U);
}

TEST_F(WaylandWindowTest, OpenGlDrawsOnTheSurfaceAtItsSize) {
  if (!opened()) return;
  ASSERT_TRUE(draw_a_frame());
  EXPECT_EQ(gl_->framebuffer_dimensions(), (std::pair<std::uint32_t, std::uint32_t>{300, 200}));
  // Swaps that wait for no frame of the compositor's: the window's frame
  // callbacks pace it.
  const auto* state = dynamic_cast<const egl::GlState*>(&gl_->backend());
  // The cast gives null for any other backend class, so this has to hold before the swap interval
  // is read.
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->swap_interval_taken(), true);
  auto handle = conn_->raw_window_handle(window_->id());
  ASSERT_TRUE(handle.has_value());
  EXPECT_NE(std::get<WaylandWindowHandle>(*handle).surface, nullptr);
  EXPECT_EQ(std::get<WaylandDisplayHandle>(conn_->raw_display_handle()).display,
            conn_->state().display);
  // No window has this id. The lookup must answer with an error and not with a handle whose
  // surface is null.
  auto missing = conn_->raw_window_handle(window_->id() + 100);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().to_string(), "window handle invalid!?");
  // A second window reuses the connection's EGL display.
  const auto* first_connection = conn_->gl_connection().get();
  // The second window's events are thrown away, so the recorded ones remain those of the first
  // window.
  auto second = WaylandWindow::new_window("org.tondrel.test", "second", ResolvedGeometry{{}, {}, 100, 80},
                                          [](WindowEvent, const NativeWindow&) {},
                                          current_window_config());
  ASSERT_TRUE(second.has_value());
  auto second_gl = conn_->wayland_window_by_id(second->id())->enable_opengl();
  ASSERT_TRUE(second_gl.has_value()) << second_gl.error().to_string();
  EXPECT_EQ(conn_->gl_connection().get(), first_connection);
  (*second_gl)->backend().make_current();
  // EGL applies a swap interval to the surface that is current, so the first window's setting says
  // nothing about this one and it is checked separately.
  const auto* second_state = dynamic_cast<const egl::GlState*>(&(*second_gl)->backend());
  ASSERT_NE(second_state, nullptr);
  EXPECT_EQ(second_state->swap_interval_taken(), true);
}

TEST_F(WaylandWindowTest, KeysBecomeKeyEventsOfTheFocusedWindow) {
  if (!opened()) return;
  // Supplies both the keymap and the focus. Its enter is the one FocusChanged expected below.
  give_keyboard();
  conn_->keyboard_key(kEvdevA, true, 2);
  conn_->keyboard_key(kEvdevA, false, 3);
  const auto focus = events_of<event::FocusChanged>();
  ASSERT_EQ(focus.size(), 1U);
  EXPECT_TRUE(focus[0].focused);
  const auto keys = events_of<input_types::KeyEvent>();
  ASSERT_EQ(keys.size(), 2U);
  EXPECT_EQ(keys[0].key, input_types::KeyCode::Char('a'));
  EXPECT_TRUE(keys[0].key_is_down);
  EXPECT_FALSE(keys[1].key_is_down);

  // Shift as the compositor reports it: depressed modifier bit 0.
  events_.clear();
  // The second, identical call must add nothing: two modifier reports, one advice.
  conn_->keyboard_modifiers(1, 0, 0, 0);
  conn_->keyboard_modifiers(1, 0, 0, 0);
  const auto advised = events_of<event::AdviseModifiersLedStatus>();
  ASSERT_EQ(advised.size(), 1U) << "an unchanged modifiers event is not advised again";
  EXPECT_EQ(advised[0].modifiers, input_types::Modifiers::SHIFT);
  // The same key code as before. Only the modifier state set above turns the lookup from 'a' into
  // 'A'.
  conn_->keyboard_key(kEvdevA, true, 4);
  const auto shifted = events_of<input_types::KeyEvent>();
  ASSERT_EQ(shifted.size(), 1U);
  EXPECT_EQ(shifted[0].key, input_types::KeyCode::Char('A'));

  // The last press of A was never released, so it is the loss of focus that must leave no repeat
  // behind.
  conn_->keyboard_leave();
  EXPECT_FALSE(events_of<event::FocusChanged>().back().focused);
  EXPECT_FALSE(state_->key_repeat.has_value()) << "focus leave stops the repeat";
}

TEST_F(WaylandWindowTest, TheInputMethodsPreeditAndCommitReachTheFocusedWindow) {
  if (!opened()) return;
  // Made by hand because the headless compositor has no seat. The owner is the connection that the
  // calls below go through.
  SeatInfo seat;
  seat.owner = conn_.get();
  // Nothing is focused yet: dropped.
  conn_->text_input_preedit(seat, "e");
  conn_->text_input_done(seat, 1);
  EXPECT_TRUE(events_.empty());

  conn_->keyboard_enter(window_->id(), 2);
  // Drops the focus event, so that only what the input method causes is left.
  events_.clear();
  // The preedit is an e followed by a combining accent, while the commit below is the single
  // precomposed letter. The key check can therefore tell committed text from preedit text.
  conn_->text_input_preedit(seat, "e\xcc\x81");
  conn_->text_input_done(seat, 3);
  conn_->text_input_commit(seat, "\xc3\xa9");
  conn_->text_input_done(seat, 4);
  // The serial of the latest done is kept on the seat. input_seat() compares these serials to
  // choose a seat.
  EXPECT_EQ(seat.last_serial, 4U);
  using event::AdviseDeadKeyStatus;
  const auto advised = events_of<AdviseDeadKeyStatus>();
  ASSERT_EQ(advised.size(), 3U);
  EXPECT_EQ(advised[0].status, DeadKeyStatus::composing_with("e\xcc\x81"));
  EXPECT_EQ(advised[1].status, DeadKeyStatus::none());  // at the commit
  EXPECT_EQ(advised[2].status, DeadKeyStatus::none());  // its done, with no preedit
  const auto keys = events_of<input_types::KeyEvent>();
  ASSERT_EQ(keys.size(), 1U);
  EXPECT_EQ(keys[0].key, input_types::KeyCode::from_text("\xc3\xa9"));
  EXPECT_TRUE(keys[0].key_is_down);
  // No physical key lies behind committed text, so the event carries no raw key.
  EXPECT_FALSE(keys[0].raw.has_value());
}

TEST_F(WaylandWindowTest, AKeyBeforeAnyKeymapIsDropped) {
  if (!opened()) return;
  // Focus is given without give_keyboard(), so the missing keymap is the only reason left for the
  // key to be dropped.
  conn_->keyboard_enter(window_->id(), 1);
  conn_->keyboard_key(kEvdevA, true, 2);
  EXPECT_TRUE(events_of<input_types::KeyEvent>().empty());
  bool logged = false;
  // SetUp cleared the captured log, so a matching record comes from this test.
  for (const auto& r :
       test_support::CaptureLogger::instance().records_for("window::os::wayland::seat")) {
    logged |= r.message == "key event without keymap";
  }
  EXPECT_TRUE(logged);
}

TEST_F(WaylandWindowTest, AHeldKeyRepeatsAtTheAnnouncedRateUntilReleased) {
  if (!opened()) return;
  give_keyboard();
  conn_->keyboard_repeat_info(50, 30);  // after 30 ms, every 20 ms
  conn_->keyboard_key(kEvdevA, true, 2);
  // Shift neither repeats nor stops the held key.
  conn_->keyboard_key(kEvdevLeftShift, true, 3);
  conn_->keyboard_key(kEvdevLeftShift, false, 4);
  // Adds up repeat_count instead of counting events, since one KeyEvent can stand for several
  // repeats. Releases and other keys add 0.
  auto repeats = [&] {
    std::size_t n = 0;
    for (const auto& k : events_of<input_types::KeyEvent>()) {
      n += k.key == input_types::KeyCode::Char('a') && k.key_is_down ? k.repeat_count : 0;
    }
    return n;
  };
  // The press counts once; three repeats follow.
  ASSERT_TRUE(turn_until([&] { return repeats() >= 4; })) << "the held key did not repeat";
  conn_->keyboard_key(kEvdevA, false, 5);
  EXPECT_FALSE(state_->key_repeat.has_value());
  const std::size_t at_release = repeats();
  // At one repeat every 20 ms, 100 ms leaves room for about five, so a repeat that outlived the
  // release would be seen.
  const auto until = std::chrono::steady_clock::now() + 100ms;
  // Used only to keep the loop turning while the time passes, so its result is not looked at.
  turn_until([&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_EQ(repeats(), at_release) << "the key repeated after its release";
}

TEST_F(WaylandWindowTest, PointerEventsArriveInPixelsWithButtonsAndWheelSteps) {
  if (!opened()) return;
  WaylandState& s = conn_->state();
  s.pointer_surface_id = window_->id();
  s.pending_mouse.position = std::pair{10.7, 3.2};
  s.pending_mouse.motion_time_ms = 990;
  // One pointer_event() call turns all that is pending into events in this order: the move, the
  // press, the release, then the wheel.
  s.pending_mouse.buttons = {{0x110, true, 1000}, {0x110, false, 1090}};
  s.pending_mouse.scroll_vertical = 2.5;
  state_->pointer_event();
  const auto mouse = events_of<MouseEvent>();
  ASSERT_EQ(mouse.size(), 4U);
  EXPECT_EQ(mouse[0].kind, MouseEventKind::move());
  // Fractions are cut off, not rounded: 10.7 becomes 10 and 3.2 becomes 3.
  EXPECT_EQ(mouse[0].coords, (PixelPoint{10, 3}));
  EXPECT_EQ(mouse[1].kind, MouseEventKind::press(MousePress::Left));
  // The button set is the state after the event, so a press already includes its own button and
  // the release leaves the set empty.
  EXPECT_EQ(mouse[1].mouse_buttons, input_types::MouseButtonSet::LEFT);
  EXPECT_EQ(mouse[2].kind, MouseEventKind::release(MousePress::Left));
  EXPECT_EQ(mouse[2].mouse_buttons, input_types::MouseButtonSet());
  EXPECT_EQ(mouse[2].coords, (PixelPoint{10, 3}));
  // The sign is turned round and the fraction dropped: 2.5 on the vertical axis becomes a wheel
  // step of -2.
  EXPECT_EQ(mouse[3].kind, MouseEventKind::vert_wheel(-2));
  // The compositor's times, by which click streaks are timed.
  EXPECT_EQ(mouse[0].time_ms, 990u);
  EXPECT_EQ(mouse[1].time_ms, 1000u);
  EXPECT_EQ(mouse[2].time_ms, 1090u);
}

// The pixels asked for are at the scale of the compositor's only output,
// which the window has from its first frame: half as many surface units.
TEST_F(WaylandWindowTest, AtScaleTwoTheWindowHasTwiceThePixelsAndThePointerFollows) {
  if (!opened({.width = 640, .height = 480, .scale = 2})) return;
  EXPECT_EQ(conn_->default_dpi(), 192.0);
  EXPECT_EQ(state_->scale, 2);
  // 300×200 pixels at scale 2 are 150×100 surface units.
  EXPECT_EQ(state_->logical_width, 150);
  EXPECT_EQ(state_->logical_height, 100);
  // A surface is on an output once it shows something.
  ASSERT_TRUE(draw_a_frame());
  ASSERT_TRUE(turn_until([&] { return !state_->entered_outputs.empty(); }))
      << "the surface never entered the scale-2 output";
  EXPECT_EQ(state_->scale, 2);
  EXPECT_EQ(state_->dimensions, (Dimensions{300, 200, 192}));
  // Looks at the last Resized only, so an earlier one with another dpi does no harm.
  ASSERT_TRUE(turn_until([&] {
    const auto r = events_of<event::Resized>();
    return !r.empty() && r.back().dimensions.dpi == 192;
  }));
  events_.clear();
  conn_->state().pending_mouse.position = std::pair{10.7, 3.2};
  state_->pointer_event();
  const auto mouse = events_of<MouseEvent>();
  ASSERT_EQ(mouse.size(), 1U);
  // The position is cut to whole surface units before it is scaled: 10.7 gives 10 and then 20,
  // where scaling first would give 21. Likewise 3.2 gives 3 and then 6.
  EXPECT_EQ(mouse[0].coords, (PixelPoint{20, 6}));
  // The next frame is drawn at the new size.
  auto frame = gl_->begin_frame();
  ASSERT_TRUE(window_->finish_frame(frame).has_value());
  EXPECT_EQ(gl_->framebuffer_dimensions(), (std::pair<std::uint32_t, std::uint32_t>{300, 200}));
  // A buffer's size must be a multiple of its scale, so odd sizes round down: 1201 becomes 1200
  // and 801 becomes 800.
  EXPECT_EQ(egl_window_size(1201, 801, 2), (std::pair{1200, 800}));
}

// Before its first frame, and after leaving its last output, a window is on
// no output: it keeps its scale instead of falling back to 1.
TEST_F(WaylandWindowTest, AWindowOnNoOutputKeepsItsScale) {
  if (!opened({.width = 640, .height = 480, .scale = 2})) return;
  // Called by hand before any frame is drawn, while the window has not entered an output.
  state_->follow_output_scale();
  EXPECT_EQ(state_->scale, 2);
  EXPECT_EQ(state_->dimensions, (Dimensions{300, 200, 192}));
  ASSERT_TRUE(draw_a_frame());
  ASSERT_TRUE(turn_until([&] { return !state_->entered_outputs.empty(); }))
      << "the surface never entered the scale-2 output";
  // Reports a leave that the compositor did not send, which takes away the only output. The wait
  // above ensures that the list has a front element.
  state_->surface_outputs_changed(state_->entered_outputs.front(), false);
  EXPECT_EQ(state_->scale, 2);
  EXPECT_EQ(state_->dimensions, (Dimensions{300, 200, 192}));
}

TEST_F(WaylandWindowTest, ClosingTheWindowRemovesItAndTheClipboardSaysItIsMissing) {
  if (!opened()) return;
  // With no seat in the compositor, input_seat() returns null and the copy is refused with an
  // error.
  EXPECT_FALSE(state_->set_clipboard(Clipboard::Clipboard, "x").has_value());
  window_->close();
  // The fixture still holds its own pointer to the window's state, so this checks the connection's
  // table and not the object's lifetime.
  ASSERT_TRUE(turn_until([&] { return conn_->wayland_window_by_id(window_->id()) == nullptr; }))
      << "the window stayed in the table";
  EXPECT_FALSE(events_of<event::Destroyed>().empty());
}

}  // namespace
}  // namespace window::wayland
