// The key road against a recording window and pane, with a made-up clock:
// the leader, the raw and cooked passes, ALT, modals and what typing does
// besides sending.

#include "gui/input/key-input.h"

#include <gtest/gtest.h>

#include "gui/input/tests/bindings-fixture.h"
#include "gui/input/tests/recording-pane.h"

namespace gui::input::testing {
namespace {

using namespace std::chrono_literals;
using Kind = config::KeyAssignment::Kind;

// Counts what the key road asks for and carries out two kinds of assignment, SendString and
// ActivateKeyTable, so that their effects show in the pane's log and the table stack. `tables` and
// `now` are borrowed from the fixture and must be set before a table is activated.
class RecordingWindow final : public KeyInputWindow {
 public:
  AssignmentResult perform_key_assignment(const std::shared_ptr<mux::Pane>& pane,
                                          const config::KeyAssignment& a) override {
    performed.push_back(a.debug_text());
    if (a.kind() == Kind::SendString) (void)pane->write_input(*a.get<std::string>());
    if (a.kind() == Kind::ActivateKeyTable) tables->activate(*a.get<config::ActivateKeyTable>(), *now);
    // Checked last: an assignment made to fail has been recorded and has already had its effect.
    if (fail_assignments) return errors::fail("no such thing");
    return AssignmentOutcome::Handled;
  }
  // One pointer stands for the overlay and its key tables, so setting `overlay` makes every pane
  // id appear to have one.
  KeyTableState* overlay_key_tables(mux::PaneId) override { return overlay; }
  bool has_overlay(mux::PaneId) override { return overlay != nullptr; }
  std::shared_ptr<Modal> modal() override { return open_modal; }
  void repaint() override { ++repaints; }
  void update_title() override { ++titles; }
  void scroll_to_bottom(const mux::Pane&) override { ++scrolls; }
  void hide_pointer() override { ++hidden; }
  void await_answer() override { ++answers_awaited; }
  void repaint_at(Instant at) override { timers.push_back(at); }
  void modifiers_changed() override { ++modifier_changes; }

  std::vector<std::string> performed;
  KeyTableState* overlay = nullptr;
  KeyTableState* tables = nullptr;
  Instant* now = nullptr;
  std::shared_ptr<Modal> open_modal;
  bool fail_assignments = false;
  int repaints = 0, titles = 0, scrolls = 0, hidden = 0, modifier_changes = 0, answers_awaited = 0;
  std::vector<Instant> timers;
};

// Holds the state that has to last from one key to the next, as the KeyInput itself is made anew
// for each event.
class KeyInputTest : public ::testing::Test {
 protected:
  KeyInputTest() {
    // The window works on the same table stack and clock as the input, so a table activated by a
    // binding is seen by the next key.
    window_.tables = &state_.key_tables;
    window_.now = &now_;
    rebuild({});
  }

  // Unless told otherwise the leader is CTRL-a with a timeout of one second, even for tests that
  // give no tables.
  void rebuild(config::KeyTables tables,
               std::optional<config::LeaderBinding> leader = config::LeaderBinding{
                   KeyCode::Char('a'), Modifiers::CTRL, 1000ms}) {
    bindings_ = std::make_unique<ConfiguredBindings>(std::move(tables), config::MouseBindingMap{},
                                                     std::move(leader));
  }

  // Made for one event at a time, which lets a test change the clock, the options or the bindings
  // between two keys.
  KeyInput input() { return KeyInput(state_, *bindings_, options_, window_, deadline_, now_); }

  // A cooked press (and release), as the window layer delivers it after
  // the raw event found nothing.
  void press(KeyCode key, Modifiers mods = Modifiers::NONE) {
    input_types::KeyEvent e;
    e.key = std::move(key);
    e.modifiers = mods;
    e.key_is_down = true;
    input().key_event(e, pane_);
    e.key_is_down = false;
    input().key_event(e, pane_);
  }
  // A press with no release, for keys whose release is not of interest.
  void down(KeyCode key, Modifiers mods = Modifiers::NONE) {
    // `key_is_down` is left at its default, which stands for a press.
    input_types::KeyEvent e;
    e.key = std::move(key);
    e.modifiers = mods;
    input().key_event(e, pane_);
  }
  bool raw_press(input_types::RawKeyEvent e) {
    input().raw_key_event(e, pane_);
    return e.handled.is_handled();
  }

  KeyInputState state_;
  std::unique_ptr<ConfiguredBindings> bindings_;
  KeyInputOptions options_;
  RecordingWindow window_;
  repaint::NextFrameDeadline deadline_;
  // The clock moves when a test moves it. Starting away from zero leaves room for times before the
  // first key.
  Instant now_ = Instant{} + 100s;
  std::shared_ptr<RecordingPane> pane_ = std::make_shared<RecordingPane>();
};

TEST_F(KeyInputTest, UnboundKeysGoToThePaneAsKeys) {
  press(KeyCode::Char('x'));
  press(KeyCode::Function(5), Modifiers::CTRL);
  // The character arrives as a mapped key while F5 keeps its own name, and the release follows
  // each press.
  EXPECT_EQ(pane_->log, (std::vector<std::string>{"down:mapped:x NONE", "up:mapped:x NONE",
                                                   "down:F5 CTRL", "up:F5 CTRL"}));
  // Two presses and two releases were sent, so a count of two means that releases don't scroll.
  EXPECT_EQ(window_.scrolls, 2);
  EXPECT_EQ(window_.hidden, 2);
  EXPECT_EQ(window_.answers_awaited, 2) << "once per key pressed, none for its release";
  EXPECT_EQ(window_.repaints, 0) << "a key sent to the program is drawn with its answer";
}

TEST_F(KeyInputTest, AModifierKeyAloneIsSentButChangesNothingElse) {
  press(KeyCode::Kind::LeftControl, Modifiers::CTRL);
  // The press and the release.
  EXPECT_EQ(pane_->log.size(), 2u);
  EXPECT_EQ(window_.scrolls, 0);
  EXPECT_EQ(window_.hidden, 0);
  EXPECT_EQ(window_.answers_awaited, 0) << "a modifier alone shows nothing";
  EXPECT_EQ(window_.repaints, 0);
}

TEST_F(KeyInputTest, TheLeaderMakesTheNextKeyALeaderBindingWithinItsTimeout) {
  config::KeyTables tables;
  tables.default_table = table_of({{KeyCode::Char('c'), Modifiers::LEADER, send("leader-c")},
                                   {KeyCode::Char('a'), Modifiers::LEADER | Modifiers::CTRL,
                                    send("leader-a")}});
  rebuild(std::move(tables));

  // The leader is configured with plain CTRL; the added LEFT_CTRL checks that the side of the
  // modifier doesn't matter.
  down(KeyCode::Char('a'), Modifiers::CTRL | Modifiers::LEFT_CTRL);
  ASSERT_TRUE(state_.leader_active_until.has_value());
  // A repaint is asked for at the moment the leader runs out, with no further key needed.
  EXPECT_EQ(window_.timers, (std::vector<Instant>{now_ + 1000ms}));
  EXPECT_TRUE(pane_->log.empty()) << "the leader itself is not sent";
  // One millisecond inside the timeout; the later step of 1001 ms is one past it.
  now_ += 999ms;
  press(KeyCode::Char('c'));
  // The binding takes the press alone. The release is not matched against bindings and still goes
  // to the pane.
  EXPECT_EQ(pane_->log, (std::vector<std::string>{"text:leader-c", "up:mapped:c NONE"}));
  EXPECT_FALSE(state_.leader_active_until.has_value()) << "a handled binding ends the leader";

  // Twice: the second press is looked up with LEADER added.
  pane_->log.clear();
  down(KeyCode::Char('a'), Modifiers::CTRL);
  down(KeyCode::Char('a'), Modifiers::CTRL);
  EXPECT_EQ(pane_->log, (std::vector<std::string>{"text:leader-a"}));

  // Past the timeout the key is an ordinary one.
  pane_->log.clear();
  down(KeyCode::Char('a'), Modifiers::CTRL);
  now_ += 1001ms;
  press(KeyCode::Char('c'));
  EXPECT_EQ(pane_->log, (std::vector<std::string>{"down:mapped:c NONE", "up:mapped:c NONE"}));
}

TEST_F(KeyInputTest, AnUnboundKeyWhileTheLeaderIsActiveIsSwallowedAndEndsIt) {
  down(KeyCode::Char('a'), Modifiers::CTRL);
  // The press is missing from the log below but its release is there: swallowing covers the press
  // alone.
  press(KeyCode::Char('z'));
  EXPECT_EQ(pane_->log, (std::vector<std::string>{"up:mapped:z NONE"}));
  EXPECT_FALSE(state_.leader_active_until.has_value());
  // Two characters in one key, a case that reaches the pane as text and not as a key event.
  press(KeyCode::Composed("\xC3\xA9x"));
  EXPECT_EQ(pane_->log.back(), "text:\xC3\xA9x") << "composed text after the leader ended";
}

TEST_F(KeyInputTest, OneShotTablesEndAfterOneKeyAndTimeoutsExpire) {
  config::KeyTables tables;
  tables.by_name["resize"] = table_of({{KeyCode::Char('h'), Modifiers::NONE, send("left")}});
  rebuild(std::move(tables));
  auto args = table_args("resize");
  args.one_shot = true;
  state_.key_tables.activate(args, now_);
  press(KeyCode::Char('h'));
  press(KeyCode::Char('h'));
  // The first h runs the binding and ends the table, so the second finds no binding and is sent as
  // a key.
  EXPECT_EQ(pane_->log, (std::vector<std::string>{"text:left", "up:mapped:h NONE",
                                                   "down:mapped:h NONE", "up:mapped:h NONE"}));

  // A key sent to the pane also ends a one-shot table.
  state_.key_tables.activate(args, now_);
  // The table has no binding for q, so the key goes to the pane.
  press(KeyCode::Char('q'));
  EXPECT_TRUE(state_.key_tables.empty());

  args.one_shot = false;
  args.timeout_milliseconds = 500;
  state_.key_tables.activate(args, now_);
  // Counted from the activation, the keys come at 400, 800 and 1300 ms. Each hit renews the 500
  // ms: the one at 400 carries the table to 900, the one at 800 to 1300. The last key comes
  // exactly then, and the limit itself already counts as expired.
  now_ += 400ms;
  press(KeyCode::Char('h'));
  now_ += 400ms;
  press(KeyCode::Char('h'));
  now_ += 500ms;
  pane_->log.clear();
  press(KeyCode::Char('h'));
  EXPECT_EQ(pane_->log.front(), "down:mapped:h NONE") << "expired 500 ms after the last hit";
}

TEST_F(KeyInputTest, UntilUnknownEndsAtTheFirstUnboundKey) {
  config::KeyTables tables;
  tables.by_name["nav"] = table_of({{KeyCode::Char('j'), Modifiers::NONE, send("down")}});
  rebuild(std::move(tables));
  auto args = table_args("nav");
  // Unlike one shot, this lets the table outlast any number of keys it knows.
  args.until_unknown = true;
  state_.key_tables.activate(args, now_);
  press(KeyCode::Char('j'));
  press(KeyCode::Char('j'));
  EXPECT_FALSE(state_.key_tables.empty());
  press(KeyCode::Char('x'));
  EXPECT_TRUE(state_.key_tables.empty());
  // Each j leaves two entries, its text and its release, so index 4 is the press of x.
  EXPECT_EQ(pane_->log[4], "down:mapped:x NONE") << "the unknown key itself still goes to the pane";
}

TEST_F(KeyInputTest, TheRawPassConsumesAPhysicalBindingAndNeverSendsToThePane) {
  config::KeyTables tables;
  tables.default_table = table_of(
      {{KeyCode::Physical(input_types::PhysKeyCode::F), Modifiers::CTRL, send("phys-f")}});
  rebuild(std::move(tables));
  // The binding names the physical key while the event's own key is a raw code, so the match has
  // to come from `phys_code`.
  input_types::RawKeyEvent raw;
  raw.key = KeyCode::RawCode(41);
  raw.raw_code = 41;
  raw.phys_code = input_types::PhysKeyCode::F;
  raw.modifiers = Modifiers::CTRL;
  EXPECT_TRUE(raw_press(raw));
  EXPECT_EQ(pane_->log, (std::vector<std::string>{"text:phys-f"}));

  raw.phys_code = input_types::PhysKeyCode::G;
  // A fresh mark, so that the result of the second pass can't come from the first.
  raw.handled = input_types::Handled();
  EXPECT_FALSE(raw_press(raw));
  EXPECT_EQ(pane_->log.size(), 1u) << "an unbound raw key is left to the cooked pass";
  // Both passes carry CTRL, and the second is no change from the first.
  EXPECT_EQ(window_.modifier_changes, 1) << "the modifiers were seen once";
}

TEST_F(KeyInputTest, AFailingBindingStillCountsAsHandled) {
  config::KeyTables tables;
  tables.default_table = table_of({{KeyCode::Char('p'), Modifiers::SUPER, send("x")}});
  rebuild(std::move(tables));
  // The window still writes the text before it returns the error, which is how the log shows that
  // the binding ran.
  window_.fail_assignments = true;
  input_types::KeyEvent e;
  e.key = KeyCode::Char('p');
  e.modifiers = Modifiers::SUPER;
  input().key_event(e, pane_);
  EXPECT_EQ(window_.performed.size(), 1u);
  // No "down:" entry follows: after the failure the key is not sent to the pane as well.
  EXPECT_EQ(pane_->log, (std::vector<std::string>{"text:x"}));
}

TEST_F(KeyInputTest, AltGoesToThePaneAsAKeyUnlessComposedKeysAreWanted) {
  struct Case {
    bool left_option, right_option;
    Modifiers mods;
    const char* sent;
  };
  // In each case the option that is on, if any, belongs to the side that isn't held, so ALT must
  // stay a modifier. The first case has ALT with no side at all.
  const Case cases[] = {
      {false, false, Modifiers::ALT, "down:mapped:a ALT"},
      {false, true, Modifiers::ALT | Modifiers::LEFT_ALT, "down:mapped:a ALT|LEFT_ALT"},
      {true, false, Modifiers::ALT | Modifiers::RIGHT_ALT, "down:mapped:a ALT|RIGHT_ALT"},
  };
  for (const Case& c : cases) {
    options_.send_composed_key_when_left_alt_is_pressed = c.left_option;
    options_.send_composed_key_when_right_alt_is_pressed = c.right_option;
    // The pane is shared by the cases, so its log starts empty for each.
    pane_->log.clear();
    input_types::KeyEvent e;
    e.key = KeyCode::Char('a');
    e.modifiers = c.mods;
    input().key_event(e, pane_);
    ASSERT_EQ(pane_->log.size(), 1u);
    EXPECT_EQ(pane_->log[0], c.sent);
  }
}

TEST_F(KeyInputTest, AProgramAskingForKittyKeysGetsThemThroughTheOrderedInput) {
  options_.enable_kitty_keyboard = true;
  pane_->kitty_flags = 1;  // disambiguate escape codes
  // Sends a press and a release, but the flags ask for disambiguation alone, so one entry is
  // expected.
  press(KeyCode::Char(KeyCode::kEscape));
  // Escape alone is no longer ambiguous: CSI 27 (;modifiers) u.
  ASSERT_EQ(pane_->log.size(), 1u) << "the release is not reported without event types";
  EXPECT_TRUE(pane_->log[0].starts_with("text:\x1b[27") && pane_->log[0].ends_with("u"))
      << pane_->log[0];
  // The program's flags are still set here: the option by itself decides whether they are
  // honoured.
  options_.enable_kitty_keyboard = false;
  pane_->log.clear();
  press(KeyCode::Char(KeyCode::kEscape));
  EXPECT_EQ(pane_->log[0], "down:mapped:\x1b NONE") << "without the option the terminal encodes it";
}

// Takes each key offered to it while `consume` is true and declines every assignment, leaving
// those to the window.
class RecordingModal final : public Modal {
 public:
  errors::Result<bool> key_down(const KeyCode& key, Modifiers) override {
    keys.push_back(key.to_string());
    return consume;
  }
  bool perform_assignment(const config::KeyAssignment&) override { return false; }
  std::vector<std::string> keys;
  bool consume = true;
};

TEST_F(KeyInputTest, AnOpenModalSeesKeysFirst) {
  auto modal = std::make_shared<RecordingModal>();
  // Shared with the window, so the test can read the keys after the modal has handled them.
  window_.open_modal = modal;
  press(KeyCode::Char('k'));
  // One entry for a press and a release: the modal is offered the press alone, yet the release is
  // kept from the pane too.
  EXPECT_EQ(modal->keys, (std::vector<std::string>{"mapped:k"}));
  EXPECT_TRUE(pane_->log.empty()) << "neither the press nor the release reach the pane";
}

}  // namespace
}  // namespace gui::input::testing
