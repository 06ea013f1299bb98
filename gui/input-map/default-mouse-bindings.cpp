// The built-in mouse bindings.

#include "gui/input-map/default-mouse-bindings.h"

#include <cstdint>

#include "config/actions/clipboard-args.h"
#include "config/actions/key-assignment.h"
#include "input-types/modifiers.h"

namespace gui::input_map {
namespace {

using config::AltScreenCondition;
using config::ClipboardCopyDestination;
using config::KeyAssignment;
using config::MouseButton;
using config::MouseEventTrigger;
using config::SelectionMode;
using input_types::Modifiers;
using Kind = MouseEventTrigger::Kind;
using Action = KeyAssignment::Kind;

// Puts one binding together. The streak is the click count the event must have, and a binding that
// names no screen gets Any, which the input map later splits into one entry per screen.
config::Mouse binding(Kind kind, std::uint64_t streak, MouseButton button, Modifiers mods,
                      KeyAssignment action, AltScreenCondition screen = AltScreenCondition::Any) {
  // The false is the mouse reporting flag. Lookups compare it along with the modifiers, so an
  // event looked up with the flag set matches none of these.
  return {MouseEventTrigger{kind, streak, button},
          config::MouseEventTriggerMods{mods, false, screen}, std::move(action)};
}

KeyAssignment select(SelectionMode mode) { return {Action::SelectTextAtMouseCursor, mode}; }
KeyAssignment extend(SelectionMode mode) { return {Action::ExtendSelectionToMouseCursor, mode}; }
KeyAssignment complete(ClipboardCopyDestination to) { return {Action::CompleteSelection, to}; }
// For releases where a click may just as well have been meant for a link; the releases of double
// and triple clicks use complete instead.
KeyAssignment complete_or_open(ClipboardCopyDestination to) {
  return {Action::CompleteSelectionOrOpenLinkAtMouseCursor, to};
}

}  // namespace

// A selection takes up to three bindings with the same streak: Down selects, Drag extends in the
// same mode, and Up completes. A double click, for example, selects by Word at Down 2, grows by
// Word at Drag 2 and copies at Up 2. Changing the mode of one therefore means changing its partner
// too. The wheel entries use streak 1 and amount 1 because mouse_lookup_trigger reduces every
// wheel event to these values.
std::vector<config::Mouse> default_mouse_bindings() {
  const MouseButton left{MouseButton::Kind::Left, 0};
  const MouseButton middle{MouseButton::Kind::Middle, 0};
  const Modifiers none = Modifiers::NONE;
  const Modifiers shift = Modifiers::SHIFT;
  const Modifiers alt = Modifiers::ALT;
  constexpr auto both = ClipboardCopyDestination::ClipboardAndPrimarySelection;
  // Used by the SHIFT+ALT release alone; the other releases copy to both destinations.
  constexpr auto primary = ClipboardCopyDestination::PrimarySelection;
  // On the alternate screen the wheel belongs to the program.
  return {
      binding(Kind::Down, 1, MouseButton::wheel(MouseButton::Kind::WheelUp, 1), none,
              Action::ScrollByCurrentEventWheelDelta, AltScreenCondition::False),
      binding(Kind::Down, 1, MouseButton::wheel(MouseButton::Kind::WheelDown, 1), none,
              Action::ScrollByCurrentEventWheelDelta, AltScreenCondition::False),
      binding(Kind::Down, 3, left, none, select(SelectionMode::Line)),
      binding(Kind::Down, 2, left, none, select(SelectionMode::Word)),
      binding(Kind::Down, 1, left, none, select(SelectionMode::Cell)),
      binding(Kind::Down, 1, left, alt, select(SelectionMode::Block)),
      binding(Kind::Down, 1, left, shift, extend(SelectionMode::Cell)),
      binding(Kind::Up, 1, left, shift, complete_or_open(both)),
      binding(Kind::Up, 1, left, none, complete_or_open(both)),
      binding(Kind::Up, 1, left, alt, complete(both)),
      binding(Kind::Down, 1, left, shift | alt, extend(SelectionMode::Block)),
      binding(Kind::Up, 1, left, shift | alt, complete_or_open(primary)),
      binding(Kind::Up, 2, left, none, complete(both)),
      binding(Kind::Up, 3, left, none, complete(both)),
      binding(Kind::Drag, 1, left, none, extend(SelectionMode::Cell)),
      binding(Kind::Drag, 1, left, alt, extend(SelectionMode::Block)),
      binding(Kind::Drag, 2, left, none, extend(SelectionMode::Word)),
      binding(Kind::Drag, 3, left, none, extend(SelectionMode::Line)),
      binding(Kind::Down, 1, middle, none,
              KeyAssignment(Action::PasteFrom, config::ClipboardPasteSource::PrimarySelection)),
      binding(Kind::Drag, 1, left, Modifiers::SUPER, Action::StartWindowDrag),
      binding(Kind::Drag, 1, left, Modifiers::CTRL | shift, Action::StartWindowDrag),
  };
}

}  // namespace gui::input_map
