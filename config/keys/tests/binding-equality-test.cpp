// When two binding keys are one key, when two actions are one action, and
// the removal of bindings to DisableDefaultAssignment.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/keys/binding-tables.h"

namespace config {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using Kind = MouseEventTrigger::Kind;
using Button = MouseButton::Kind;

// The screen defaults to False here, while MouseEventTriggerMods itself defaults to Any. That lets
// the cases below set both other conditions against the base.
MouseGesture gesture(Kind kind, std::uint64_t streak, MouseButton button,
                     Modifiers mods = Modifiers::NONE, bool reporting = false,
                     AltScreenCondition screen = AltScreenCondition::False) {
  return {MouseEventTrigger{kind, streak, button}, MouseEventTriggerMods{mods, reporting, screen}};
}

TEST(BindingEquality, MouseGestures) {
  const MouseButton left{Button::Left, 0};
  const MouseGesture base = gesture(Kind::Down, 1, left);
  struct Case {
    const char* what;
    MouseGesture other;
    bool equal;
  };
  // Each unequal case changes one property of the base, so a failure points at the field that is
  // not compared. The last one shows that Any is no wildcard in equality: a binding for either
  // screen is a different key from one for the main conditions of the base.
  const Case cases[] = {
      {"the same", gesture(Kind::Down, 1, left), true},
      {"an amount on a button that has none does not count",
       gesture(Kind::Down, 1, MouseButton{Button::Left, 5}), true},
      {"another kind", gesture(Kind::Up, 1, left), false},
      {"another streak", gesture(Kind::Down, 2, left), false},
      {"another button", gesture(Kind::Down, 1, MouseButton{Button::Right, 0}), false},
      {"other modifiers", gesture(Kind::Down, 1, left, Modifiers::ALT), false},
      {"mouse reporting", gesture(Kind::Down, 1, left, Modifiers::NONE, true), false},
      {"the other screen",
       gesture(Kind::Down, 1, left, Modifiers::NONE, false, AltScreenCondition::True), false},
      {"either screen",
       gesture(Kind::Down, 1, left, Modifiers::NONE, false, AltScreenCondition::Any), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(base == c.other, c.equal);
    // Equal keys must have equal hashes, or a hash map could keep both. Unequal keys may collide,
    // so nothing is expected of their hashes.
    if (c.equal) {
      EXPECT_EQ(MouseGestureHash{}(base), MouseGestureHash{}(c.other));
    }
  }
  // The wheel amount is part of the key: amount 1 and 3 are two bindings.
  MouseBindingMap map;
  map.insert_or_assign(gesture(Kind::Down, 1, MouseButton::wheel(Button::WheelUp, 1)),
                       KeyAssignment::Kind::Nop);
  map.insert_or_assign(gesture(Kind::Down, 1, MouseButton::wheel(Button::WheelUp, 3)),
                       KeyAssignment::Kind::ScrollToTop);
  // If the amount were left out of the comparison, the second insert_or_assign would have replaced
  // the first entry and the size would be 1.
  EXPECT_EQ(map.size(), 2u);
}

TEST(BindingEquality, KeysCompareByVariantAndPayload) {
  KeyTable table;
  // The table holds this single entry, and each lookup below that must fail differs from it in
  // either the key code or the modifiers.
  table.insert_or_assign({KeyCode::Char('a'), Modifiers::CTRL}, KeyTableEntry{});
  EXPECT_TRUE(table.contains({KeyCode::Char('a'), Modifiers::CTRL}));
  EXPECT_FALSE(table.contains({KeyCode::Composed("ab"), Modifiers::CTRL}));
  // Modifiers are compared bit for bit: adding LEFT_CTRL to CTRL makes another key, even though
  // CTRL is still set.
  EXPECT_FALSE(table.contains({KeyCode::Char('a'), Modifiers::CTRL | Modifiers::LEFT_CTRL}));
  // A lookup does not translate between the two readings of a key, so a physical A does not find
  // the character 'a'. The choice between readings has to be made before a key is looked up.
  EXPECT_FALSE(table.contains({KeyCode::Physical(input_types::PhysKeyCode::A), Modifiers::CTRL}));
  // Case is not folded either, although the modifiers are the same.
  EXPECT_FALSE(table.contains({KeyCode::Char('A'), Modifiers::CTRL}));
}

TEST(BindingEquality, ActionsAreEqualFieldByField) {
  using K = KeyAssignment::Kind;
  // The lists in the calls below can name bare kinds because a Kind converts implicitly to a
  // KeyAssignment.
  auto multiple = [](std::vector<KeyAssignment> actions) {
    return KeyAssignment(K::Multiple, std::move(actions));
  };
  EXPECT_EQ(multiple({K::Nop, K::ScrollToTop}), multiple({K::Nop, K::ScrollToTop}));
  // The same two actions in reverse order are a different sequence, so order counts.
  EXPECT_NE(multiple({K::Nop, K::ScrollToTop}), multiple({K::ScrollToTop, K::Nop}));
  // One list is a prefix of the other here, which a comparison that stopped at the shorter length
  // would miss.
  EXPECT_NE(multiple({K::Nop}), multiple({K::Nop, K::Nop}));
  EXPECT_NE(KeyAssignment(K::EmitEvent, std::string("a")),
            KeyAssignment(K::EmitEvent, std::string("A")));
  // Same argument type, another variant.
  EXPECT_NE(KeyAssignment(K::ActivateTab, std::int64_t{1}),
            KeyAssignment(K::ActivateTabRelative, std::int64_t{1}));
  // One changed field inside the argument is enough to make two actions of the same kind unequal.
  SpawnCommand with_label;
  with_label.label = "x";
  EXPECT_NE(KeyAssignment(K::SpawnCommandInNewTab, with_label),
            KeyAssignment(K::SpawnCommandInNewTab, SpawnCommand{}));
}

TEST(BindingEquality, DisabledAssignmentsAreRemoved) {
  using K = KeyAssignment::Kind;
  KeyTable table;
  // Three entries go in: one disabled directly, one ordinary, and one that holds the disabling
  // action inside Multiple. Only the first may go, which leaves the size of 2 expected below.
  table.insert_or_assign({KeyCode::Char('a'), Modifiers::CTRL}, KeyTableEntry{K::DisableDefaultAssignment});
  table.insert_or_assign({KeyCode::Char('b'), Modifiers::CTRL}, KeyTableEntry{K::Nop});
  table.insert_or_assign({KeyCode::Char('c'), Modifiers::CTRL},
                         KeyTableEntry{KeyAssignment(
                             K::Multiple, std::vector<KeyAssignment>{K::DisableDefaultAssignment})});
  remove_disabled_assignments(table);
  EXPECT_EQ(table.size(), 2u);
  EXPECT_FALSE(table.contains({KeyCode::Char('a'), Modifiers::CTRL}));
  // Only the action itself disables; a nested one is an ordinary action.
  EXPECT_TRUE(table.contains({KeyCode::Char('c'), Modifiers::CTRL}));

  // The mouse map stores the action itself instead of a KeyTableEntry around it, so removal is
  // checked for this shape as well.
  MouseBindingMap mouse;
  mouse.insert_or_assign(gesture(Kind::Down, 1, MouseButton{Button::Left, 0}),
                         K::DisableDefaultAssignment);
  mouse.insert_or_assign(gesture(Kind::Up, 1, MouseButton{Button::Left, 0}), K::Nop);
  remove_disabled_assignments(mouse);
  // ASSERT stops the test if the size is wrong, because dereferencing begin() of an empty map
  // below would be undefined.
  ASSERT_EQ(mouse.size(), 1u);
  EXPECT_EQ(mouse.begin()->second, KeyAssignment(K::Nop));
}

}  // namespace
}  // namespace config
