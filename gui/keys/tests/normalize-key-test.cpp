/*
 * Runs a table of keys through normalize_key_code and compares each result with the expected one,
 * where std::nullopt stands for a key that has no normalised form. The rows take in plain and
 * composed characters, physical keys, the keypad limit and the Backspace and Delete swap. A new
 * case needs only another row.
 */
#include "gui/keys/normalize-key.h"

#include <gtest/gtest.h>

#include <vector>

namespace gui::keys {
namespace {

using input_types::KeyCode;
using input_types::PhysKeyCode;
using Kind = KeyCode::Kind;

struct KeyCase {
  KeyCode in;
  // Passed on as the swap_backspace_and_delete argument.
  bool swap;
  NormalizedKey expected;
};

TEST(NormalizeKeyCode, Table) {
  // The Char 9 row has the swap on to show that other control characters are left alone. The
  // physical Backspace row expects 127, which holds only if the swap comes after the physical
  // mapping.
  const std::vector<KeyCase> cases = {
      {KeyCode::Char(8), false, KeyCode::Char(8)},
      {KeyCode::Char(8), true, KeyCode::Char(127)},
      {KeyCode::Char(127), false, KeyCode::Char(127)},
      {KeyCode::Char(127), true, KeyCode::Char(8)},
      {KeyCode::Char(9), true, KeyCode::Char(9)},
      {KeyCode::Char(13), false, KeyCode::Char(13)},
      {KeyCode::Char(10), false, KeyCode::Char(10)},
      {KeyCode::Char(U'x'), false, KeyCode::Char(U'x')},
      {KeyCode::Composed("\u00e9"), false, KeyCode::Char(U'\u00e9')},
      {KeyCode::Composed("\r"), false, KeyCode::Char(13)},
      {KeyCode::Composed("\x7f"), true, KeyCode::Char(8)},
      {KeyCode::Composed("ab"), false, KeyCode::Composed("ab")},
      {KeyCode::Composed(""), false, KeyCode::Composed("")},
      {KeyCode::RawCode(42), false, std::nullopt},
      {KeyCode(Kind::VoidSymbol), false, std::nullopt},
      {KeyCode::Numpad(0), false, KeyCode::Numpad(0)},
      {KeyCode::Numpad(9), false, KeyCode::Numpad(9)},
      {KeyCode::Numpad(10), false, std::nullopt},
      {KeyCode::Function(5), false, KeyCode::Function(5)},
      {KeyCode(Kind::PageUp), false, KeyCode(Kind::PageUp)},
      {KeyCode(Kind::KeyPadBegin), false, KeyCode(Kind::KeyPadBegin)},
      {KeyCode(Kind::LeftShift), false, KeyCode(Kind::LeftShift)},
      {KeyCode::Physical(PhysKeyCode::A), false, KeyCode::Char(U'a')},
      {KeyCode::Physical(PhysKeyCode::Backspace), true, KeyCode::Char(127)},
      {KeyCode::Physical(PhysKeyCode::F1), false, KeyCode::Function(1)},
  };
  for (const KeyCase& c : cases) {
    // A mismatch does not end the loop, so one run reports each failing row by its key and swap
    // flag.
    EXPECT_EQ(normalize_key_code(c.in, c.swap), c.expected)
        << c.in.debug_text() << " swap " << c.swap;
  }
}

}  // namespace
}  // namespace gui::keys
