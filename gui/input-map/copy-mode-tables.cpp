// The built-in copy-mode and search-mode key tables.

#include "gui/input-map/copy-mode-tables.h"

#include <initializer_list>

#include "config/actions/clipboard-args.h"
#include "config/actions/copy-mode-assignment.h"
#include "config/actions/key-assignment.h"
#include "dynamic-value/convert.h"
#include "input-types/key-code.h"
#include "input-types/modifiers.h"

namespace gui::input_map {
namespace {

using config::CopyModeAssignment;
using config::KeyAssignment;
using input_types::KeyCode;
using input_types::Modifiers;
using Op = CopyModeAssignment::Kind;

// One key press of a binding, kept apart from its action so that several presses can share one
// action in a single bind call.
struct Bind {
  KeyCode key;
  Modifiers mods = Modifiers::NONE;
};

Bind ch(char32_t c, Modifiers mods = Modifiers::NONE) { return {KeyCode::Char(c), mods}; }
Bind named(KeyCode::Kind kind, Modifiers mods = Modifiers::NONE) { return {KeyCode(kind), mods}; }
Bind ctrl(char32_t c) { return ch(c, Modifiers::CTRL); }
Bind alt(char32_t c) { return ch(c, Modifiers::ALT); }

KeyAssignment copy_mode(CopyModeAssignment op) {
  return {KeyAssignment::Kind::CopyMode, std::move(op)};
}

// The value wrapped must not be NaN, because the result of make is dereferenced unchecked; the
// callers pass the constants -0.5 and 0.5. The sign tells the two directions apart.
KeyAssignment move_by_page(double pages) {
  return copy_mode(CopyModeAssignment::move_by_page(*dynamic_value::NotNan::make(pages)));
}

KeyAssignment selection_mode(config::SelectionMode mode) {
  return copy_mode(CopyModeAssignment::set_selection_mode(mode));
}

// The op gives the direction and prev_char separates the two keys of each direction: f and t share
// JumpForward, F and T share JumpBackward, and only t and T pass true.
KeyAssignment jump(Op op, bool prev_char) {
  return copy_mode(CopyModeAssignment::jump(op, {prev_char}));
}

// Leaving copy mode follows the output again.
KeyAssignment scroll_and_close() {
  // One assignment that holds two, the scroll listed before Close. It can itself be an element of
  // another Multiple, as the binding of y does.
  return {KeyAssignment::Kind::Multiple,
          std::vector<KeyAssignment>{KeyAssignment::Kind::ScrollToBottom, copy_mode(Op::Close)}};
}

// Gives every listed press its own copy of the action. A press that is already in the table loses
// its earlier action without notice, so a key repeated in two calls belongs to the later one.
void bind(config::KeyTable& table, std::initializer_list<Bind> keys, const KeyAssignment& action) {
  for (const Bind& key : keys) table.insert_or_assign({key.key, key.mods}, config::KeyTableEntry{action});
}


}  // namespace

// Builds a new table on every call. No press is listed twice, so the order of the bind calls does
// not matter now; it would as soon as two of them shared a press.
config::KeyTable copy_mode_key_table() {
  using K = KeyCode::Kind;
  const Modifiers shift = Modifiers::SHIFT;
  config::KeyTable t;
  bind(t, {ch(KeyCode::kTab), ch('w'), alt('f'), named(K::RightArrow, Modifiers::ALT)},
       copy_mode(Op::MoveForwardWord));
  bind(t, {ch(KeyCode::kTab, shift), ch('b'), alt('b'), named(K::LeftArrow, Modifiers::ALT)},
       copy_mode(Op::MoveBackwardWord));
  bind(t, {ch('e')}, copy_mode(Op::MoveForwardWordEnd));
  bind(t, {ch(KeyCode::kEnter)}, copy_mode(Op::MoveToStartOfNextLine));
  bind(t, {ch('0'), named(K::Home)}, copy_mode(Op::MoveToStartOfLine));
  // Many keyboard layouts need SHIFT to type ^ and $, so these are bound both ways like the
  // capital letters.
  bind(t, {ch('^'), ch('^', shift), alt('m')}, copy_mode(Op::MoveToStartOfLineContent));
  bind(t, {ch('$'), ch('$', shift), named(K::End)}, copy_mode(Op::MoveToEndOfLineContent));
  bind(t, {ch('h'), named(K::LeftArrow)}, copy_mode(Op::MoveLeft));
  bind(t, {ch('j'), named(K::DownArrow)}, copy_mode(Op::MoveDown));
  bind(t, {ch('k'), named(K::UpArrow)}, copy_mode(Op::MoveUp));
  bind(t, {ch('l'), named(K::RightArrow)}, copy_mode(Op::MoveRight));
  bind(t, {ch('g')}, copy_mode(Op::MoveToScrollbackTop));
  bind(t, {ch('G'), ch('G', shift)}, copy_mode(Op::MoveToScrollbackBottom));
  bind(t, {ch('H'), ch('H', shift)}, copy_mode(Op::MoveToViewportTop));
  bind(t, {ch('M'), ch('M', shift)}, copy_mode(Op::MoveToViewportMiddle));
  bind(t, {ch('L'), ch('L', shift)}, copy_mode(Op::MoveToViewportBottom));
  bind(t, {ctrl('b'), named(K::PageUp)}, copy_mode(Op::PageUp));
  bind(t, {ctrl('f'), named(K::PageDown)}, copy_mode(Op::PageDown));
  // Half a page each way, whereas CTRL+B and CTRL+F above use the whole-page ops, which take no
  // amount.
  bind(t, {ctrl('u')}, move_by_page(-0.5));
  bind(t, {ctrl('d')}, move_by_page(0.5));
  bind(t, {ch(' '), ch('v')}, selection_mode(config::SelectionMode::Cell));
  bind(t, {ch('V'), ch('V', shift)}, selection_mode(config::SelectionMode::Line));
  bind(t, {ctrl('v')}, selection_mode(config::SelectionMode::Block));
  bind(t, {ch('o')}, copy_mode(Op::MoveToSelectionOtherEnd));
  bind(t, {ch('O'), ch('O', shift)}, copy_mode(Op::MoveToSelectionOtherEndHoriz));
  bind(t, {ch('f')}, jump(Op::JumpForward, false));
  bind(t, {ch('t')}, jump(Op::JumpForward, true));
  bind(t, {ch('F'), ch('F', shift)}, jump(Op::JumpBackward, false));
  bind(t, {ch('T'), ch('T', shift)}, jump(Op::JumpBackward, true));
  // Neither this nor the comma carries a direction or a prev_char of its own, unlike the four
  // jumps above.
  bind(t, {ch(';')}, copy_mode(Op::JumpAgain));
  bind(t, {ch(',')}, copy_mode(Op::JumpReverse));
  // Copies and then leaves: the copy is listed ahead of the nested scroll and Close, so y ends the
  // way q does.
  bind(t, {ch('y')},
       KeyAssignment(KeyAssignment::Kind::Multiple,
                     std::vector<KeyAssignment>{
                         KeyAssignment(KeyAssignment::Kind::CopyTo,
                                       config::ClipboardCopyDestination::ClipboardAndPrimarySelection),
                         scroll_and_close()}));
  bind(t, {ch(KeyCode::kEscape), ch('q'), ctrl('c'), ctrl('g')}, scroll_and_close());
  return t;
}

// Plain characters must stay unbound here, or they could no longer be typed into the pattern. That
// is why the bindings use named keys, CTRL combinations, Enter and Escape.
config::KeyTable search_mode_key_table() {
  using K = KeyCode::Kind;
  config::KeyTable t;
  // Close alone, without the ScrollToBottom that Escape brings along in copy mode.
  bind(t, {ch(KeyCode::kEscape)}, copy_mode(Op::Close));
  bind(t, {named(K::UpArrow), ch(KeyCode::kEnter), ctrl('p')}, copy_mode(Op::PriorMatch));
  bind(t, {named(K::DownArrow), ctrl('n')}, copy_mode(Op::NextMatch));
  bind(t, {named(K::PageUp)}, copy_mode(Op::PriorMatchPage));
  bind(t, {named(K::PageDown)}, copy_mode(Op::NextMatchPage));
  bind(t, {ctrl('r')}, copy_mode(Op::CycleMatchType));
  // The same press moves by half a page in copy mode; the tables are separate, so the two do not
  // clash.
  bind(t, {ctrl('u')}, copy_mode(Op::ClearPattern));
  return t;
}

}  // namespace gui::input_map
