// The mouse road against a recording window with two panes side by side
// (columns 0-39 and 41-80, 24 rows) and a made-up clock: focus by click,
// the swallowed focus clicks, wheels over the other pane, bindings and
// the modifiers that bypass mouse reporting, and the UI items that hold
// the mouse (the divider in column 40, a bar above row 0).

#include "gui/input/mouse-input.h"

#include <gtest/gtest.h>

#include "gui/input/tests/bindings-fixture.h"
#include "gui/input/tests/recording-pane.h"

namespace gui::input::testing {
namespace {

using namespace std::chrono_literals;
using window::MouseEventKind;
using window::MousePress;

// Feeds window mouse events to MouseInput and records where they end up: in a pane's program, a
// binding, a UI item, or nowhere. This window answers MouseInput's questions from plain fields
// that the tests set, and notes the calls it gets. The fixture's send() builds a new MouseInput
// for each event, so whatever must last from one event to the next, such as the click streak or
// the holder of a drag, lives in the shared state_. Tests therefore depend on the order of
// presses, moves and releases, and on how far now_ moves between them.
class RecordingMouseWindow final : public MouseInputWindow {
 public:
  std::vector<mux::PositionedPane> positioned_panes() override { return panes; }
  void activate_pane_index(std::size_t index) override {
    activated.push_back(index);
    // Exactly the pane with this index ends up active. send() reads the flag to choose the pane it
    // passes in, so a focus change takes effect from the next event on.
    for (auto& p : panes) p.is_active = p.index == index;
  }
  std::optional<Instant> focused_since() override { return focused; }
  void repaint() override { ++repaints; }
  void set_cursor(std::optional<window::MouseCursor> cursor) override { this->cursor = cursor; }
  AssignmentResult perform_key_assignment(const std::shared_ptr<mux::Pane>&,
                                          const config::KeyAssignment& a) override {
    performed.push_back(a.debug_text());
    return AssignmentOutcome::Handled;
  }
  void scroll_to_bottom(const mux::Pane&) override { ++scrolls; }
  void set_window_position(window::ScreenPoint p) override { moved_to = p; }
  bool hover(const mux::Pane&, const ClickPosition&) override { return false; }
  window::Dimensions dimensions() override { return {820, 480, 96}; }
  std::optional<ui_items::UIItem> resolve_ui_item(const window::MouseEvent& e) override {
    const ui_items::UIItem* hit = ui_items::ui_item_at(items, e.coords.x, e.coords.y);
    return hit ? std::optional(*hit) : std::nullopt;
  }
  void ui_item_changed(const std::optional<ui_items::UIItem>&,
                       const std::optional<ui_items::UIItem>&) override {
    ++item_changes;
  }
  void mouse_event_ui_item(const ui_items::UIItem& item, const std::shared_ptr<mux::Pane>&,
                           const window::MouseEvent& e) override {
    ui_events.emplace_back(item.item_type.kind, e.kind.debug_text());
  }
  // Notes the pointer's column and returns a moved copy of the divider. The entry in items keeps
  // its place, so a later drag event that is still delivered shows that the item is held, not
  // found again under the pointer.
  std::optional<ui_items::UIItem> drag_ui_item(const ui_items::UIItem& item, const window::MouseEvent&,
                                               const ClickPosition& at,
                                               const window::MouseEvent&) override {
    drags.push_back(at.column);
    // The divider follows the pointer's column.
    ui_items::UIItem moved = item;
    moved.item_type.split.left = at.column;
    return moved;
  }

  std::vector<mux::PositionedPane> panes;
  std::vector<std::size_t> activated;
  std::optional<Instant> focused;
  std::optional<window::MouseCursor> cursor;
  std::vector<std::string> performed;
  std::optional<window::ScreenPoint> moved_to;
  int repaints = 0, scrolls = 0;
  // The UI items of the frame, the events they got and the drags.
  std::vector<ui_items::UIItem> items;
  std::vector<std::pair<ui_items::UIItemType::Kind, std::string>> ui_events;
  std::vector<std::uint64_t> drags;
  int item_changes = 0;
};

// The pane with index 0 starts as the active one, which is the left pane in the fixture.
mux::PositionedPane positioned(std::size_t index, std::size_t left, std::shared_ptr<mux::Pane> pane) {
  mux::PositionedPane p;
  p.index = index;
  p.is_active = index == 0;
  p.left = left;
  p.width = 39;
  p.height = 24;
  p.pane = std::move(pane);
  return p;
}

class MouseInputTest : public ::testing::Test {
 protected:
  // The member initializers below have all run before this body, so both panes and the clock are
  // ready to use here.
  MouseInputTest() {
    window_.panes = {positioned(0, 0, left_), positioned(1, 41, right_)};
    // Focus gained 10 s ago is too old for a press to count as the one that focused the window.
    // Tests of that case move this time closer to now_.
    window_.focused = now_ - 10s;
    geometry_.cell_width = 10;
    geometry_.cell_height = 20;
    // send() dereferences bindings_, so it must be set even when nothing is bound.
    set_bindings({});
  }

  void set_bindings(config::MouseBindingMap map) {
    // Replaces the whole set; bindings from an earlier call do not remain.
    bindings_ = std::make_unique<ConfiguredBindings>(config::KeyTables{}, std::move(map), std::nullopt);
  }

  // An event at the middle of cell (column, row); `pane` is the pane the
  // window drives (the active one).
  void send(MouseEventKind kind, std::uint64_t column, std::int64_t row,
            Modifiers mods = Modifiers::NONE, input_types::MouseButtonSet held = {},
            std::optional<std::uint32_t> time_ms = std::nullopt) {
    window::MouseEvent e;
    e.kind = kind;
    e.time_ms = time_ms;
    // Column 50 becomes x = 502, a fifth of the way into the cell, so rounding to the nearest cell
    // edge keeps column 50. Row 3 becomes y = 70. No offset for a bar is added here.
    e.coords = {static_cast<std::int32_t>(column * 10 + 2), static_cast<std::int32_t>(row * 20 + 10)};
    e.modifiers = mods;
    e.mouse_buttons = held;
    // Chosen before the event is handled: a click that moves the focus is still sent with the pane
    // that was active until then.
    std::shared_ptr<mux::Pane> active = window_.panes[0].is_active ? left_ : right_;
    MouseInput(state_, *bindings_, options_, window_, geometry_, now_).mouse_event(e, active);
  }

  MouseInputState state_;
  std::unique_ptr<ConfiguredBindings> bindings_;
  MouseInputOptions options_;
  RecordingMouseWindow window_;
  MouseGeometry geometry_;
  Instant now_ = Instant{} + 100s;
  std::shared_ptr<RecordingPane> left_ = std::make_shared<RecordingPane>(1);
  std::shared_ptr<RecordingPane> right_ = std::make_shared<RecordingPane>(2);
};

TEST_F(MouseInputTest, AClickOnTheOtherPaneFocusesItAndReachesItsProgram) {
  // Window column 50 lies in the right pane, which starts at column 41, so its program sees column
  // 50 - 41 = 9.
  send(MouseEventKind::press(MousePress::Left), 50, 3);
  send(MouseEventKind::release(MousePress::Left), 50, 3);
  EXPECT_EQ(window_.activated, (std::vector<std::size_t>{1}));
  ASSERT_EQ(right_->mouse.size(), 2u);
  EXPECT_EQ(right_->mouse[0].kind, term::MouseEventKind::Press);
  EXPECT_EQ(right_->mouse[0].x, 9u) << "columns are relative to the pane";
  EXPECT_EQ(right_->mouse[0].y, 3);
  EXPECT_TRUE(left_->mouse.empty());
}

// The third click of a quick triple click, taken in a second late (the GUI
// was busy), still selects the line: the event's own time says it was quick.
TEST_F(MouseInputTest, AClickTakenInLateKeepsItsStreakByItsEventsTime) {
  // Press and release are 40 ms apart on the event clock, while now_ stands still. Only the test
  // moves now_, which lets the two clocks disagree.
  const auto click = [&](std::uint32_t time_ms) {
    send(MouseEventKind::press(MousePress::Left), 5, 3, Modifiers::NONE, {}, time_ms);
    send(MouseEventKind::release(MousePress::Left), 5, 3, Modifiers::NONE, {}, time_ms + 40);
  };
  click(1000);
  now_ += 100ms;
  click(1100);
  // The GUI's clock now shows a gap of 1200 ms, which would end the streak, but the events are 100
  // ms apart, so it reaches 3.
  now_ += 1200ms;
  click(1200);
  ASSERT_TRUE(state_.last_click);
  EXPECT_EQ(state_.last_click->streak, 3u);
  // The reverse case: only 10 ms by the GUI's clock, but 1800 - 1200 = 600 ms between the events.
  now_ += 10ms;
  click(1800);
  EXPECT_EQ(state_.last_click->streak, 1u) << "600 ms later by the events' clock";
}

TEST_F(MouseInputTest, WithPaneFocusSwallowingTheFocusingClickIsNotReported) {
  options_.swallow_mouse_click_on_pane_focus = true;
  send(MouseEventKind::press(MousePress::Left), 50, 3);
  EXPECT_EQ(window_.activated, (std::vector<std::size_t>{1}));
  EXPECT_TRUE(right_->mouse.empty());
  // Unlike a click that focuses the window, only the press is swallowed here. The right pane is
  // active by now, so the second press changes no focus and is reported.
  send(MouseEventKind::release(MousePress::Left), 50, 3);
  send(MouseEventKind::press(MousePress::Left), 50, 3);
  EXPECT_EQ(right_->mouse.size(), 2u) << "the release and the next press go through";
}

TEST_F(MouseInputTest, TheClickThatFocusesTheWindowIsSwallowedWithItsRelease) {
  options_.swallow_mouse_click_on_window_focus = true;
  // So recent that the press is taken as the one that brought the focus.
  window_.focused = now_ - 50ms;
  send(MouseEventKind::press(MousePress::Left), 5, 3);
  EXPECT_TRUE(state_.is_click_to_focus);
  // The release comes 350 ms after the focus. It is swallowed because the press set
  // is_click_to_focus, however long the button was held, and it clears the flag for the next
  // press.
  now_ += 300ms;
  send(MouseEventKind::release(MousePress::Left), 5, 3);
  EXPECT_FALSE(state_.is_click_to_focus);
  EXPECT_TRUE(left_->mouse.empty());
  send(MouseEventKind::press(MousePress::Left), 5, 3);
  EXPECT_EQ(left_->mouse.size(), 1u) << "the next press acts";

  // Without the option the first click acts at once.
  options_.swallow_mouse_click_on_window_focus = false;
  left_->mouse.clear();
  // The focus is as fresh as it can be, so only the option being off lets the press through.
  window_.focused = now_;
  send(MouseEventKind::press(MousePress::Left), 5, 3);
  EXPECT_EQ(left_->mouse.size(), 1u);
}

// The focus went away between the focusing press and its release (which
// went to another window): the first click after the focus returns acts.
TEST_F(MouseInputTest, AFocusingPressWhoseReleaseWasLostDoesNotSwallowTheNextClick) {
  options_.swallow_mouse_click_on_window_focus = true;
  window_.focused = now_ - 50ms;
  send(MouseEventKind::press(MousePress::Left), 5, 3);
  ASSERT_TRUE(state_.is_click_to_focus);
  // The release that would clear the flag never arrives here, so losing the focus has to clear it.
  state_.focus_lost();
  window_.focused = now_;
  // Lets the new focus age by a second, so that the press can only be swallowed through a flag
  // left over from the first one.
  now_ += 1s;
  send(MouseEventKind::press(MousePress::Left), 5, 3);
  EXPECT_EQ(left_->mouse.size(), 1u) << "the press after the focus returned was swallowed";
}

TEST_F(MouseInputTest, AWheelScrollsTheHoveredPaneWithoutFocusingItAndMovesNeedTheOption) {
  // The left pane is active while the pointer is over the right one, so the event must go by the
  // pointer and not by the focus.
  send(MouseEventKind::vert_wheel(3), 50, 3);
  EXPECT_TRUE(window_.activated.empty());
  ASSERT_EQ(right_->mouse.size(), 1u);
  EXPECT_EQ(right_->mouse[0].button, term::MouseButton::wheel(term::MouseButton::Kind::WheelUp, 3));
  send(MouseEventKind::vert_wheel(0), 50, 3);
  EXPECT_EQ(right_->mouse.size(), 1u) << "a wheel of no steps is ignored";

  send(MouseEventKind::move(), 50, 3);
  EXPECT_TRUE(window_.activated.empty());
  options_.pane_focus_follows_mouse = true;
  // The same event as before; only the option differs.
  send(MouseEventKind::move(), 50, 3);
  EXPECT_EQ(window_.activated, (std::vector<std::size_t>{1}));
}

TEST_F(MouseInputTest, BindingsActUnlessTheProgramGrabsTheMouseAndBypassModifiersWin) {
  config::MouseBindingMap map;
  config::MouseEventTrigger down{config::MouseEventTrigger::Kind::Down, 1,
                                 {config::MouseButton::Kind::Left, 0}};
  config::MouseEventTriggerMods plain;
  // The binding holds only while the pane is not showing the alternate screen.
  plain.alt_screen = config::AltScreenCondition::False;
  map[{down, plain}] = config::KeyAssignment(config::KeyAssignment::Kind::ClearSelection);
  set_bindings(std::move(map));

  send(MouseEventKind::press(MousePress::Left), 5, 3);
  EXPECT_EQ(window_.performed, (std::vector<std::string>{"ClearSelection"}));
  EXPECT_TRUE(left_->mouse.empty()) << "a bound press is not reported";
  // Only the press is bound, so this release goes to the pane and is the first of the two events
  // counted below.
  send(MouseEventKind::release(MousePress::Left), 5, 3);

  left_->grabbed = true;
  // Ends the streak. Without the pause the next press would count as 2 and miss the binding for a
  // single click, which would prove nothing about the grab.
  now_ += 1s;
  send(MouseEventKind::press(MousePress::Left), 5, 3);
  EXPECT_EQ(window_.performed.size(), 1u);
  EXPECT_EQ(left_->mouse.size(), 2u) << "the release before and this press are reported";
  EXPECT_EQ(window_.scrolls, 1) << "reporting scrolls the pane to the bottom";
  send(MouseEventKind::release(MousePress::Left), 5, 3);

  // The pause again makes this a single click. The pane still grabs the mouse, but SHIFT passes it
  // by, and once SHIFT is taken off the press matches the binding without modifiers.
  now_ += 1s;
  send(MouseEventKind::press(MousePress::Left), 5, 3, Modifiers::SHIFT);
  EXPECT_EQ(window_.performed.size(), 2u) << "SHIFT bypasses the program and is removed";
}

TEST_F(MouseInputTest, ADragStaysWithThePaneThatTookThePress) {
  send(MouseEventKind::press(MousePress::Left), 10, 3);
  // The pointer is over the right pane, but the press went to the left one. The column stays
  // relative to the left pane and is not cut to its width: 60 - 0 = 60.
  send(MouseEventKind::move(), 60, 3, Modifiers::NONE, input_types::MouseButtonSet::LEFT);
  EXPECT_TRUE(window_.activated.empty());
  ASSERT_EQ(left_->mouse.size(), 2u);
  EXPECT_EQ(left_->mouse[1].kind, term::MouseEventKind::Move);
  EXPECT_EQ(left_->mouse[1].x, 60u);
  EXPECT_TRUE(right_->mouse.empty());
}

// Adds a divider and a bar to the two panes. The base constructor has already set up the panes and
// the cell size, so only the items and the height of the bar are set here.
class MouseInputUiTest : public MouseInputTest {
 protected:
  MouseInputUiTest() {
    mux::PositionedSplit split;
    split.left = 40;
    split.size = 24;
    // The divider's column, all rows; a bar in the row above the cells.
    window_.items.push_back({400, 0, 10, 480, ui_items::UIItemType::split_item(split)});
    window_.items.push_back(
        {0, 0, 820, 20, ui_items::UIItemType::tab_bar_item(ui_items::TabBarItem::none())});
    // Row 0 now starts at y = 20, below the bar.
    geometry_.first_line_offset = 20;
  }
  // Row -1 is the bar.
  void send_at(MouseEventKind kind, std::uint64_t column, std::int64_t row,
               input_types::MouseButtonSet held = {}) {
    // send() knows nothing of the bar, so the row is shifted by the bar's height of one cell: row
    // -1 becomes y = 10, inside the bar, and row 5 becomes y = 130, which is 110 pixels below the
    // first line and so in row 5.
    send(kind, column, row + 1, Modifiers::NONE, held);
  }
};

TEST_F(MouseInputUiTest, DraggingADividerMovesTheSplitAndSelectsNothing) {
  send_at(MouseEventKind::press(MousePress::Left), 40, 5);
  // At x = 372 the pointer is off the divider, which covers 400 to 409. The move still reaches it
  // because the press on it holds the mouse until the release.
  send_at(MouseEventKind::move(), 37, 5, input_types::MouseButtonSet::LEFT);
  send_at(MouseEventKind::move(), 35, 5, input_types::MouseButtonSet::LEFT);
  send_at(MouseEventKind::release(MousePress::Left), 35, 5);
  EXPECT_EQ(window_.drags, (std::vector<std::uint64_t>{37, 35}));
  ASSERT_TRUE(window_.ui_events.size() >= 1u);
  EXPECT_EQ(window_.ui_events[0].first, ui_items::UIItemType::Kind::Split);
  EXPECT_TRUE(left_->mouse.empty()) << "the pane saw the drag";
  EXPECT_TRUE(right_->mouse.empty());
  EXPECT_FALSE(state_.dragging);
  EXPECT_FALSE(state_.ui_capture);

  // After the release a move is a plain move again.
  send_at(MouseEventKind::move(), 30, 5);
  EXPECT_EQ(window_.drags.size(), 2u);
  EXPECT_EQ(left_->mouse.size(), 1u);
}

TEST_F(MouseInputUiTest, AReleaseOverTheBarAfterAPressInAPaneReachesThePane) {
  send_at(MouseEventKind::press(MousePress::Left), 10, 3);
  // This point is inside the bar, but the press in the pane holds the mouse, so the move and the
  // release both go to the pane. The release ends the hold.
  send_at(MouseEventKind::move(), 12, -1, input_types::MouseButtonSet::LEFT);
  send_at(MouseEventKind::release(MousePress::Left), 12, -1);
  ASSERT_EQ(left_->mouse.size(), 3u);
  EXPECT_EQ(left_->mouse[2].kind, term::MouseEventKind::Release);
  EXPECT_TRUE(window_.ui_events.empty()) << "the bar took part of the pane's drag";
  EXPECT_FALSE(state_.capture);

  // With nothing held, the bar gets its events again.
  send_at(MouseEventKind::press(MousePress::Left), 12, -1);
  send_at(MouseEventKind::release(MousePress::Left), 12, -1);
  EXPECT_EQ(window_.ui_events.size(), 2u);
  EXPECT_EQ(left_->mouse.size(), 3u);
}

TEST_F(MouseInputUiTest, APressOnTheBarHoldsTheMouseUntilItsRelease) {
  send_at(MouseEventKind::press(MousePress::Left), 12, -1);
  EXPECT_TRUE(state_.ui_capture);
  // Row 4 is over the left pane, yet the bar keeps the mouse until the button is let go. Otherwise
  // the pane would see a drag and a release without a press.
  send_at(MouseEventKind::move(), 12, 4, input_types::MouseButtonSet::LEFT);
  send_at(MouseEventKind::release(MousePress::Left), 12, 4);
  EXPECT_TRUE(left_->mouse.empty()) << "a press the bar took ended in the pane";
  EXPECT_FALSE(state_.ui_capture);
  // A lower bound, since the test fixes only that both changes are told, not how many calls there
  // are in all.
  EXPECT_GE(window_.item_changes, 2) << "entering and leaving the bar";
}

}  // namespace
}  // namespace gui::input::testing
