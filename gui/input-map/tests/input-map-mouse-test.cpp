// Mouse bindings of the input map: the 21 defaults on either screen,
// configured bindings against them, DisableDefaultAssignment, and the
// conditions a window passes to a lookup.

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "gui/input-map/input-map.h"
#include "gui/input-map/tests/toml-config.h"

namespace gui::input_map {
namespace {

using config::AltScreenCondition;
using config::MouseButton;
using config::MouseEventTrigger;
using config::MouseEventTriggerMods;
using input_types::Modifiers;
using testing::toml_config;
using Kind = MouseEventTrigger::Kind;
using Button = MouseButton::Kind;

// Checks which action a mouse gesture finds, given the held modifiers, the screen shown and
// whether the mouse is reported to the pane. The helpers trigger and on_screen build the two
// halves of a lookup, and bound passes them to lookup_mouse and reduces the result to text. The
// last test covers the step before that: mouse_lookup_mods and mouse_lookup_trigger turn a raw
// event into those halves, and their output is finally fed to a real map.
const Modifiers kNone = Modifiers::NONE;
const Modifiers kShiftHeld = Modifiers::SHIFT;
const Modifiers kAlt = Modifiers::ALT;

// The amount matters for wheel buttons and stays 0 for the others. It is part of the trigger that
// is compared, so a wheel gesture has to name the right amount to be found.
MouseEventTrigger trigger(Kind kind, std::uint64_t streak, Button button, std::uint64_t amount = 0) {
  return {kind, streak, MouseButton{button, amount}};
}

// Names one definite screen, as lookups are exact and the map stores no entry for Any. Passing Any
// here would find nothing.
MouseEventTriggerMods on_screen(Modifiers mods, bool alt_screen, bool reporting = false) {
  return {mods, reporting, alt_screen ? AltScreenCondition::True : AltScreenCondition::False};
}

std::string bound(const InputMap& map, const MouseEventTrigger& t, MouseEventTriggerMods mods) {
  auto action = map.lookup_mouse(t, mods);
  return action ? action->debug_text() : "-";
}

// Each row gives one gesture and what it does on the primary and on the alternate screen. The two
// wheel rows differ between them: they scroll on the primary screen and are unbound on the
// alternate one.
TEST(InputMapMouse, TheDefaultBindingsOnEachScreen) {
  struct Case {
    MouseEventTrigger trigger;
    Modifiers mods;
    const char* primary;    // the action on the primary screen
    const char* alternate;  // and on the alternate screen
  };
  const char* kSelectCell = "SelectTextAtMouseCursor(Cell)";
  const char* kCompleteOrOpen =
      "CompleteSelectionOrOpenLinkAtMouseCursor(ClipboardAndPrimarySelection)";
  const char* kComplete = "CompleteSelection(ClipboardAndPrimarySelection)";
  const Case cases[] = {
      {trigger(Kind::Down, 1, Button::WheelUp, 1), kNone, "ScrollByCurrentEventWheelDelta", "-"},
      {trigger(Kind::Down, 1, Button::WheelDown, 1), kNone, "ScrollByCurrentEventWheelDelta", "-"},
      {trigger(Kind::Down, 3, Button::Left), kNone, "SelectTextAtMouseCursor(Line)",
       "SelectTextAtMouseCursor(Line)"},
      {trigger(Kind::Down, 2, Button::Left), kNone, "SelectTextAtMouseCursor(Word)",
       "SelectTextAtMouseCursor(Word)"},
      {trigger(Kind::Down, 1, Button::Left), kNone, kSelectCell, kSelectCell},
      {trigger(Kind::Down, 1, Button::Left), kAlt, "SelectTextAtMouseCursor(Block)",
       "SelectTextAtMouseCursor(Block)"},
      {trigger(Kind::Down, 1, Button::Left), kShiftHeld, "ExtendSelectionToMouseCursor(Cell)",
       "ExtendSelectionToMouseCursor(Cell)"},
      {trigger(Kind::Up, 1, Button::Left), kShiftHeld, kCompleteOrOpen, kCompleteOrOpen},
      {trigger(Kind::Up, 1, Button::Left), kNone, kCompleteOrOpen, kCompleteOrOpen},
      {trigger(Kind::Up, 1, Button::Left), kAlt, kComplete, kComplete},
      {trigger(Kind::Down, 1, Button::Left), kShiftHeld | kAlt,
       "ExtendSelectionToMouseCursor(Block)", "ExtendSelectionToMouseCursor(Block)"},
      {trigger(Kind::Up, 1, Button::Left), kShiftHeld | kAlt,
       "CompleteSelectionOrOpenLinkAtMouseCursor(PrimarySelection)",
       "CompleteSelectionOrOpenLinkAtMouseCursor(PrimarySelection)"},
      {trigger(Kind::Up, 2, Button::Left), kNone, kComplete, kComplete},
      {trigger(Kind::Up, 3, Button::Left), kNone, kComplete, kComplete},
      {trigger(Kind::Drag, 1, Button::Left), kNone, "ExtendSelectionToMouseCursor(Cell)",
       "ExtendSelectionToMouseCursor(Cell)"},
      {trigger(Kind::Drag, 1, Button::Left), kAlt, "ExtendSelectionToMouseCursor(Block)",
       "ExtendSelectionToMouseCursor(Block)"},
      {trigger(Kind::Drag, 2, Button::Left), kNone, "ExtendSelectionToMouseCursor(Word)",
       "ExtendSelectionToMouseCursor(Word)"},
      {trigger(Kind::Drag, 3, Button::Left), kNone, "ExtendSelectionToMouseCursor(Line)",
       "ExtendSelectionToMouseCursor(Line)"},
      {trigger(Kind::Down, 1, Button::Middle), kNone, "PasteFrom(PrimarySelection)",
       "PasteFrom(PrimarySelection)"},
      {trigger(Kind::Drag, 1, Button::Left), Modifiers::SUPER, "StartWindowDrag",
       "StartWindowDrag"},
      {trigger(Kind::Drag, 1, Button::Left), Modifiers::CTRL | kShiftHeld, "StartWindowDrag",
       "StartWindowDrag"},
  };
  const InputMap map(config::Config::default_config());
  // Nineteen of the 21 defaults apply on both screens and are stored twice, and the two wheel
  // bindings once: 19 * 2 + 2 = 40.
  EXPECT_EQ(map.mouse().size(), 40u);
  // An entry left at Any could not be reached, because each lookup names a definite screen.
  for (const auto& [gesture, action] : map.mouse()) {
    EXPECT_NE(gesture.second.alt_screen, AltScreenCondition::Any);
  }
  // Each gesture is looked up three times: on either screen, and once more on the primary screen
  // with mouse reporting, which is a separate condition that no default carries.
  for (const Case& c : cases) {
    SCOPED_TRACE(dynamic_value::debug_text(c.trigger) + " " + c.mods.to_string());
    EXPECT_EQ(bound(map, c.trigger, on_screen(c.mods, false)), c.primary);
    EXPECT_EQ(bound(map, c.trigger, on_screen(c.mods, true)), c.alternate);
    // None of them applies while the pane reports the mouse.
    EXPECT_EQ(bound(map, c.trigger, on_screen(c.mods, false, true)), "-");
  }
  // Positional bits are cleared before the lookup.
  EXPECT_EQ(bound(map, trigger(Kind::Down, 1, Button::Left),
                  on_screen(kAlt | Modifiers::LEFT_ALT, false)),
            "SelectTextAtMouseCursor(Block)");
  // Unbound gestures.
  EXPECT_EQ(bound(map, trigger(Kind::Down, 4, Button::Left), on_screen(kNone, false)), "-");
  // No default uses the right button. The next line shows that the wheel is bound for amount 1
  // only, so a step of 3 misses unless it has first gone through mouse_lookup_trigger.
  EXPECT_EQ(bound(map, trigger(Kind::Down, 1, Button::Right), on_screen(kNone, false)), "-");
  EXPECT_EQ(bound(map, trigger(Kind::Down, 1, Button::WheelUp, 3), on_screen(kNone, false)), "-");
}

TEST(InputMapMouse, ConfiguredBindingsAgainstTheDefaults) {
  // The six bindings mix rows with and without alt_screen. A row that leaves it out counts for
  // both screens, while a row that sets it must leave the default on the other screen alone.
  const InputMap map(toml_config(R"(
    [[mouse_bindings]]
    event = {Down = {streak = 1, button = "Left"}}
    mods = "ALT"
    action = "Nop"

    [[mouse_bindings]]
    event = {Down = {streak = 1, button = "Left"}}
    mods = "NONE"
    alt_screen = false
    action = {EmitEvent = "primary-click"}

    [[mouse_bindings]]
    event = {Up = {streak = 2, button = "Left"}}
    mods = "NONE"
    action = "DisableDefaultAssignment"

    [[mouse_bindings]]
    event = {Up = {streak = 3, button = "Left"}}
    mods = "NONE"
    alt_screen = true
    action = "DisableDefaultAssignment"

    [[mouse_bindings]]
    event = {Down = {streak = 1, button = {WheelUp = 1}}}
    mods = "NONE"
    action = {ScrollByLine = -3}

    [[mouse_bindings]]
    event = {Down = {streak = 1, button = "Right"}}
    mods = "NONE"
    mouse_reporting = true
    action = {PasteFrom = "Clipboard"}
  )"));
  // This one trigger serves the first four rows, which differ only in modifiers and screen.
  const auto left_down = trigger(Kind::Down, 1, Button::Left);
  struct Case {
    const char* what;
    MouseEventTrigger trigger;
    MouseEventTriggerMods mods;
    const char* expected;
  };
  // The plain left click is configured for the primary screen alone, so it emits the event there
  // and still selects by cell on the alternate screen. The third click's release is the reverse:
  // disabled on the alternate screen, it still completes the selection on the primary one.
  const Case cases[] = {
      {"a binding without alt_screen replaces the default on the primary screen", left_down,
       on_screen(kAlt, false), "Nop"},
      {"and on the alternate screen", left_down, on_screen(kAlt, true), "Nop"},
      {"an explicit screen wins over the default there", left_down, on_screen(kNone, false),
       R"(EmitEvent("primary-click"))"},
      {"the default still holds on the other screen", left_down, on_screen(kNone, true),
       "SelectTextAtMouseCursor(Cell)"},
      {"disabled on either screen: primary", trigger(Kind::Up, 2, Button::Left),
       on_screen(kNone, false), "-"},
      {"disabled on either screen: alternate", trigger(Kind::Up, 2, Button::Left),
       on_screen(kNone, true), "-"},
      {"disabled on the alternate screen only", trigger(Kind::Up, 3, Button::Left),
       on_screen(kNone, true), "-"},
      {"the default stays on the primary screen", trigger(Kind::Up, 3, Button::Left),
       on_screen(kNone, false), "CompleteSelection(ClipboardAndPrimarySelection)"},
      {"the wheel on either screen replaces the primary-screen default",
       trigger(Kind::Down, 1, Button::WheelUp, 1), on_screen(kNone, false), "ScrollByLine(-3)"},
      {"and reaches the alternate screen", trigger(Kind::Down, 1, Button::WheelUp, 1),
       on_screen(kNone, true), "ScrollByLine(-3)"},
      {"a binding for mouse reporting", trigger(Kind::Down, 1, Button::Right),
       on_screen(kNone, false, true), "PasteFrom(Clipboard)"},
      {"does not apply without it", trigger(Kind::Down, 1, Button::Right), on_screen(kNone, false),
       "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(bound(map, c.trigger, c.mods), c.expected);
  }
}

TEST(InputMapMouse, DisablingTheDefaultsLeavesTheConfiguredBindings) {
  const InputMap map(toml_config(R"(
    disable_default_mouse_bindings = true
    [[mouse_bindings]]
    event = {Drag = {streak = 1, button = "Left"}}
    mods = "NONE"
    action = "StartWindowDrag"
  )"));
  // One configured binding without alt_screen becomes two entries, one per screen. A larger number
  // would mean that defaults were added in spite of the option.
  EXPECT_EQ(map.mouse().size(), 2u);
  // The configuration names no screen, so the alternate one is covered as well. The next lookup is
  // a default gesture and must miss.
  EXPECT_EQ(bound(map, trigger(Kind::Drag, 1, Button::Left), on_screen(kNone, true)),
            "StartWindowDrag");
  EXPECT_EQ(bound(map, trigger(Kind::Down, 1, Button::Left), on_screen(kNone, false)), "-");
}

// The bypass counts only when the pane grabs the mouse and all its modifiers are held. With SHIFT
// as the bypass, SHIFT+ALT over a grabbing pane is looked up as ALT without reporting; with
// SHIFT+CTRL as the bypass, SHIFT alone is not enough and stays in the lookup with reporting on.
TEST(InputMapMouse, WhatAWindowPassesForAnEvent) {
  struct Case {
    const char* what;
    Modifiers held;
    bool grabbed;
    Modifiers bypass;
    Modifiers mods;  // expected
    bool reporting;  // expected
  };
  // In the first row the bypass modifier is held but the pane does not grab the mouse, so SHIFT
  // must survive. Removing it there would turn a SHIFT click, which extends the selection, into a
  // plain click that starts a new one.
  const Case cases[] = {
      {"pane does not grab the mouse", kShiftHeld | kAlt, false, kShiftHeld, kShiftHeld | kAlt,
       false},
      {"pane grabs it", kAlt, true, kShiftHeld, kAlt, true},
      {"bypass held: removed, no reporting", kShiftHeld | kAlt, true, kShiftHeld, kAlt, false},
      {"only part of the bypass held", kShiftHeld, true, kShiftHeld | Modifiers::CTRL, kShiftHeld,
       true},
      {"whole bypass held", kShiftHeld | Modifiers::CTRL, true, kShiftHeld | Modifiers::CTRL, kNone,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Runs each row on both screens, since the screen must pass through unchanged and have no
    // effect on the modifiers or on reporting.
    for (bool alt_screen : {false, true}) {
      const MouseEventTriggerMods mods = mouse_lookup_mods(c.held, alt_screen, c.grabbed, c.bypass);
      EXPECT_EQ(mods.mods, c.mods);
      EXPECT_EQ(mods.mouse_reporting, c.reporting);
      EXPECT_EQ(mods.alt_screen, alt_screen ? AltScreenCondition::True : AltScreenCondition::False);
    }
  }
  // Wheel events are looked up with streak 1 and amount 1; other buttons as
  // they came.
  EXPECT_EQ(mouse_lookup_trigger(trigger(Kind::Down, 2, Button::WheelDown, 5)),
            trigger(Kind::Down, 1, Button::WheelDown, 1));
  // For ordinary buttons the streak selects the binding, as with double and triple clicks, so it
  // must not be reset to 1.
  EXPECT_EQ(mouse_lookup_trigger(trigger(Kind::Up, 3, Button::Left)),
            trigger(Kind::Up, 3, Button::Left));
  const InputMap map(config::Config::default_config());
  // Joins both helpers with a lookup: a wheel step of 4 is reduced to amount 1 and so finds the
  // default binding, which the raw trigger would miss. The bypass passed here has no effect,
  // because the pane does not grab the mouse.
  EXPECT_EQ(bound(map, mouse_lookup_trigger(trigger(Kind::Down, 1, Button::WheelUp, 4)),
                  mouse_lookup_mods(kNone, false, false, kShiftHeld)),
            "ScrollByCurrentEventWheelDelta");
}

}  // namespace
}  // namespace gui::input_map
