/*
 * Exercises key events that carry an optional raw event beside the cooked key. The cases cover
 * choosing the left or right modifier from the raw key, folding shift without disturbing other
 * fields, the handled flag shared between copies, and debug text that keeps typed characters out.
 * Most events come from event_with_raw, which tests then adjust before calling the method under
 * test.
 */
#include "input-types/key-event.h"

#include <gtest/gtest.h>

#include "input-types/tests/printers.h"

namespace input_types {
namespace {

using K = KeyCode::Kind;
using P = PhysKeyCode;

// Builds an event whose modifiers are SHIFT while those of the raw event keep their default, so
// the two can be told apart. Without a raw key, no raw event is attached and phys is ignored.
KeyEvent event_with_raw(KeyCode key, std::optional<KeyCode> raw_key,
                        std::optional<PhysKeyCode> phys = std::nullopt) {
  KeyEvent event;
  event.key = std::move(key);
  event.modifiers = Modifiers::SHIFT;
  if (raw_key) {
    RawKeyEvent raw;
    raw.key = std::move(*raw_key);
    raw.phys_code = phys;
    raw.raw_code = 50;
    event.raw = raw;
  }
  return event;
}

TEST(InputKeyEvent, ResolveLeftRightModifier) {
  struct Case {
    K key;
    std::optional<KeyCode> raw_key;
    K expected;
  };
  // The side comes from the raw key, given either as a sided kind or as a physical position. A
  // generic key stays generic if the raw key is missing, has no side or belongs to another
  // modifier.
  const std::vector<Case> cases = {
      {K::Shift, KeyCode(K::LeftShift), K::LeftShift},
      {K::Shift, KeyCode::Physical(P::RightShift), K::RightShift},
      {K::Control, KeyCode(K::RightControl), K::RightControl},
      {K::Control, KeyCode::Physical(P::LeftControl), K::LeftControl},
      {K::Alt, KeyCode(K::LeftAlt), K::LeftAlt},
      {K::Alt, KeyCode::Physical(P::RightAlt), K::RightAlt},
      // The raw key must name the same modifier.
      {K::Shift, KeyCode(K::RightControl), K::Shift},
      {K::Alt, KeyCode::Physical(P::LeftShift), K::Alt},
      {K::Shift, KeyCode(K::Shift), K::Shift},
      {K::Shift, std::nullopt, K::Shift},
      // Only the generic keys are resolved.
      {K::Super, KeyCode(K::LeftWindows), K::Super},
      {K::LeftShift, KeyCode(K::RightShift), K::LeftShift},
  };
  for (const Case& c : cases) {
    const KeyEvent in = event_with_raw(KeyCode(c.key), c.raw_key);
    const KeyEvent out = in.resolve_left_right_modifier();
    EXPECT_EQ(out.key, KeyCode(c.expected)) << kind_name(c.key);
    EXPECT_EQ(out.modifiers, Modifiers::SHIFT);
    EXPECT_EQ(out.raw.has_value(), c.raw_key.has_value());
  }
}

TEST(InputKeyEvent, NormalizeShiftKeepsEverythingElse) {
  KeyEvent in = event_with_raw(KeyCode::Char('a'), KeyCode::Char('a'), P::A);
  // The fields below are set away from their defaults (repeat count 1, key down), so a field that
  // normalize_shift forgot to carry over would show up.
  in.modifiers = Modifiers::SHIFT | Modifiers::LEFT_SHIFT;
  in.leds = KeyboardLedState::NUM_LOCK;
  in.repeat_count = 3;
  in.key_is_down = false;
  const KeyEvent out = in.normalize_shift();
  EXPECT_EQ(out.key, KeyCode::Char('A'));
  EXPECT_EQ(out.modifiers, Modifiers::LEFT_SHIFT);
  EXPECT_EQ(out.leds, KeyboardLedState::NUM_LOCK);
  EXPECT_EQ(out.repeat_count, 3);
  EXPECT_FALSE(out.key_is_down);
  ASSERT_TRUE(out.raw);
  // Only the cooked key is folded; the raw event still reports the lower-case letter.
  EXPECT_EQ(out.raw->key, KeyCode::Char('a'));
  EXPECT_EQ(out.raw->phys_code, P::A);
}

TEST(InputHandled, SharedByEveryCopyOfTheRawEvent) {
  RawKeyEvent raw;
  // The copies are made before the flag is set, so they can see the change only through shared
  // state.
  RawKeyEvent copy = raw;
  KeyEvent cooked;
  cooked.raw = raw;
  EXPECT_FALSE(raw.handled.is_handled());
  copy.set_handled();
  EXPECT_TRUE(raw.handled.is_handled());
  EXPECT_TRUE(cooked.raw->handled.is_handled());
  // Moving must not empty the source's handle on the flag: both the new and the old object still
  // report handled. A freshly built event starts with its own flag, unset.
  RawKeyEvent moved = std::move(copy);
  EXPECT_TRUE(moved.handled.is_handled());
  EXPECT_TRUE(copy.handled.is_handled());  // NOLINT: a moved-from event stays usable
  EXPECT_FALSE(RawKeyEvent().handled.is_handled());
}

TEST(InputKeyEvent, DebugTextHidesWhatWasTyped) {
  KeyEvent event = event_with_raw(KeyCode::Char('p'), KeyCode::Char('p'), P::P);
  const std::string text = fmt::format("{}", event);
  // The raw event was given a physical code and a raw code, but neither is printed. The physical
  // position alone would reveal which key was typed.
  EXPECT_EQ(text,
            "KeyEvent { key: Char(<redacted>), modifiers: SHIFT, leds: (empty), repeat_count: 1, "
            "key_is_down: true, raw: RawKeyEvent { key: Char(<redacted>), modifiers: NONE, "
            "leds: (empty), repeat_count: 1, key_is_down: true } }");
  event.key = KeyCode::Composed("hunter2");
  event.raw.reset();
  EXPECT_EQ(event.debug_text().find("hunter2"), std::string::npos);
  EXPECT_NE(event.debug_text().find("raw: None"), std::string::npos);
}

}  // namespace
}  // namespace input_types
