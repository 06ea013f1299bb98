// The input method's side of an X11 window in this process: what its
// callbacks deliver to the window, which events are offered to it, and the
// failures of forwarded events. No XIM server runs here, so the callbacks
// are driven as the client library would drive them.

#include <gtest/gtest.h>

#include <string_view>

#include "window/x11/tests/x-window-fixture.h"

namespace window::x11 {
namespace {

class ImeTest : public XWindowTest {
 protected:
  void open_with(bool use_ime, ImePreeditRendering rendering) {
    WindowConfig config;
    config.max_fps = 2000;
    config.use_ime = use_ime;
    config.ime_preedit_rendering = rendering;
    config_ = config;
    open_configured(config);
  }
  // The key press the peer sends to the window.
  void press_key() {
    send_key();
    sync();
    one_turn();
  }
  void send_key() {
    xcb_key_press_event_t key{};
    key.response_type = XCB_KEY_PRESS;
    key.detail = 38;  // "a" on the usual keymaps
    key.event = state_->handle_id;
    send(state_->handle_id, XCB_EVENT_MASK_KEY_PRESS, &key);
  }
  // How many requests the window's connection sent while it took a key.
  unsigned requests_for_key() {
    send_key();
    sync();
    const unsigned before = xcb_no_operation(conn_->conn()).sequence;
    one_turn();
    return xcb_no_operation(conn_->conn()).sequence - before - 1;
  }
  WindowConfig config_;
};

TEST_F(ImeTest, CommitsAndPreeditTextReachTheWindow) {
  open_with(true, ImePreeditRendering::Builtin);
  if (IsSkipped()) return;
  ASSERT_NE(conn_->ime(), nullptr);
  EXPECT_TRUE(conn_->ime()->has_preedit_callbacks());
  conn_->ime_preedit(state_->handle_id, "にほ");
  conn_->ime_commit(state_->handle_id, "日本");
  conn_->ime_preedit(state_->handle_id, std::nullopt);
  ASSERT_EQ(events_.size(), 4u);
  EXPECT_EQ(std::get<event::AdviseDeadKeyStatus>(events_[0]).status,
            DeadKeyStatus::composing_with("にほ"));
  const auto& key = std::get<input_types::KeyEvent>(events_[1]);
  ASSERT_NE(key.key.as_composed(), nullptr);
  EXPECT_EQ(*key.key.as_composed(), "日本");
  EXPECT_TRUE(key.key_is_down);
  EXPECT_EQ(key.repeat_count, 1);
  EXPECT_EQ(std::get<event::AdviseDeadKeyStatus>(events_[2]).status, DeadKeyStatus::none());
  EXPECT_EQ(std::get<event::AdviseDeadKeyStatus>(events_[3]).status, DeadKeyStatus::none());

  // A commit for a window that has gone is ignored.
  const xcb_window_t id = state_->handle_id;
  window_->close();
  one_turn();
  events_.clear();
  conn_->ime_commit(id, "late");
  EXPECT_TRUE(events_.empty());
}

TEST_F(ImeTest, WithSystemRenderingNoPreeditCallbacksAreAskedFor) {
  open_with(true, ImePreeditRendering::System);
  if (IsSkipped()) return;
  ASSERT_NE(conn_->ime(), nullptr);
  EXPECT_FALSE(conn_->ime()->has_preedit_callbacks());
}

TEST_F(ImeTest, EventsAreOfferedToTheInputMethodOnlyWithUseIme) {
  for (const bool use_ime : {true, false}) {
    open_with(use_ime, ImePreeditRendering::Builtin);
    if (IsSkipped()) return;
    const std::size_t before = conn_->ime()->events_offered();
    events_.clear();
    press_key();
    EXPECT_EQ(conn_->ime()->events_offered() > before, use_ime) << use_ime;
    // Without an input context the key is not taken: it arrives as a key.
    bool typed = false;
    for (const WindowEvent& e : events_) typed |= std::holds_alternative<input_types::KeyEvent>(e);
    EXPECT_TRUE(typed) << use_ime;
    TearDown();
  }
}

TEST_F(ImeTest, WithoutAnInputMethodKeysLookForOneOnlyOnceTheRootListChanges) {
  open_with(true, ImePreeditRendering::Builtin);
  if (IsSkipped()) return;
  ASSERT_NE(conn_->ime(), nullptr);
  EXPECT_EQ(requests_for_key(), 0u) << "a key asked the display while no input method runs";
  EXPECT_EQ(requests_for_key(), 0u);

  // An input method registers itself in the root's XIM_SERVERS.
  const std::string_view name = "XIM_SERVERS";
  auto* atom = xcb_intern_atom_reply(peer_, xcb_intern_atom(peer_, 0, name.size(), name.data()), nullptr);
  ASSERT_NE(atom, nullptr);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(peer_)).data->root;
  xcb_change_property(peer_, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_ATOM, 32, 0, nullptr);
  std::free(atom);
  xcb_flush(peer_);
  sync();
  one_turn();
  EXPECT_GE(requests_for_key(), 2u) << "the changed list was not looked at";
  EXPECT_EQ(requests_for_key(), 0u);
}

TEST_F(ImeTest, AFailedForwardedEventEndsTheLoopAtItsNextEvent) {
  open_with(true, ImePreeditRendering::Builtin);
  if (IsSkipped()) return;
  conn_->keep_ime_error(errors::Error("first failure"));
  conn_->keep_ime_error(errors::Error("second failure"));
  bool dropped = false;
  for (const auto& r :
       test_support::CaptureLogger::instance().records_for("window::os::x11::connection")) {
    dropped |= r.level == logging::Level::Warn &&
               r.message == "IME process event error dropped: first failure";
  }
  EXPECT_TRUE(dropped);
  send_expose(5, 5);
  sync();
  auto turned = conn_->turn(false);
  ASSERT_FALSE(turned.has_value());
  EXPECT_EQ(turned.error().root_message(), "second failure");
}

}  // namespace
}  // namespace window::x11
