// The rows of one key table and the key texts.

#include "gui/listings/key-table-listing.h"

#include <gtest/gtest.h>

namespace gui::listings {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using input_types::PhysKeyCode;

// Checks the key texts and the text and Lua rows of a key table. The two helpers build actions
// through the dynamic-value conversion, by name alone or by name with an argument, and the tests
// put them into small tables and compare the complete output. Spaces are part of what is checked,
// so a change of padding or separators shows up here.
config::KeyAssignment action(const char* lua_form_name) {
  dynamic_value::ConversionOptions options;
  return config::KeyAssignment::from_dynamic(dynamic_value::Value(std::string(lua_form_name)),
                                             options)
      .value();
}

// An action with an argument is an object of one entry, the variant's name mapped to the argument;
// this is the shape that prints as ActivateTab(0) in text and act.ActivateTab(0) in Lua.
config::KeyAssignment activate_tab(std::int64_t n) {
  dynamic_value::ConversionOptions options;
  dynamic_value::Value value(dynamic_value::Object(
      {{dynamic_value::Value(std::string("ActivateTab")), dynamic_value::Value(n)}}));
  return config::KeyAssignment::from_dynamic(value, options).value();
}

TEST(KeyText, CharactersNamedKeysAndPhysicalKeys) {
  struct Case {
    KeyCode key;
    std::string text;
    std::string lua;
  };
  // Both 27 and 127 read "Escape", while 8 is "Backspace". Control characters without a name are
  // escaped, and é stays as its two UTF-8 bytes. The text and Lua forms agree for all of these.
  const Case cases[] = {
      {KeyCode::Char(8), "Backspace", "Backspace"},
      {KeyCode::Char(9), "Tab", "Tab"},
      {KeyCode::Char(13), "Enter", "Enter"},
      {KeyCode::Char(27), "Escape", "Escape"},
      {KeyCode::Char(127), "Escape", "Escape"},
      {KeyCode::Char(' '), "Space", "Space"},
      {KeyCode::Char(0), "\\0", "\\0"},
      {KeyCode::Char(10), "\\n", "\\n"},
      {KeyCode::Char(1), "\\u{1}", "\\u{1}"},
      {KeyCode::Char('a'), "a", "a"},
      {KeyCode::Char(U'\u00e9'), "\xc3\xa9", "\xc3\xa9"},
      {KeyCode::Function(5), "F5", "F5"},
      {KeyCode::Numpad(3), "Numpad3", "Numpad3"},
      {KeyCode(KeyCode::Kind::PageUp), "PageUp", "PageUp"},
      {KeyCode::RawCode(12), "RawCode(12)", "RawCode(12)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(key_text(c.key, false), c.text) << c.text;
    EXPECT_EQ(key_text(c.key, true), c.lua) << c.lua;
  }
  // Physical keys are where the two forms part: a suffix for the reader, a `phys:` prefix in Lua.
  const KeyCode phys_a = KeyCode::Physical(PhysKeyCode::from_str("A").value());
  EXPECT_EQ(key_text(phys_a, false), "A (Physical)");
  EXPECT_EQ(key_text(phys_a, true), "phys:A");
  EXPECT_EQ(key_debug_text(KeyCode::Char('b')), "Char('b')");
  EXPECT_EQ(key_debug_text(KeyCode::Function(1)), "Function(1)");
}

TEST(KeyTableListing, RowsInKeyOrderWithPerTableWidths) {
  config::KeyTable table;
  // Inserted out of order on purpose of the comparison below: characters come before function
  // keys, "1" before "t", and the two "t" rows are ordered by modifier bits, SHIFT | CTRL ahead of
  // SUPER.
  table[{KeyCode::Char('t'), Modifiers::SUPER}] = {action("SpawnWindow")};
  table[{KeyCode::Char('t'), Modifiers::CTRL | Modifiers::SHIFT}] = {action("SpawnWindow")};
  table[{KeyCode::Char('1'), Modifiers::SUPER}] = {activate_tab(0)};
  table[{KeyCode::Function(11), Modifiers::NONE}] = {action("ToggleFullScreen")};
  // The widest cells are "SHIFT | CTRL" (12) and "F11" (3). "SUPER" thus gets 7 spaces of padding
  // and 3 between the columns, 10 in all.
  EXPECT_EQ(show_keys_table_text(table),
            "\tSUPER          1     ->   ActivateTab(0)\n"
            "\tSHIFT | CTRL   t     ->   SpawnWindow\n"
            "\tSUPER          t     ->   SpawnWindow\n"
            "\t               F11   ->   ToggleFullScreen\n");
  // The Lua rows are not padded. They join modifiers with a bare "|" and write NONE where the text
  // form has a blank.
  EXPECT_EQ(show_keys_table_lua(table, 4),
            "    { mods = 'SUPER', key = '1', action = act.ActivateTab(0) },\n"
            "    { mods = 'SHIFT|CTRL', key = 't', action = act.SpawnWindow },\n"
            "    { mods = 'SUPER', key = 't', action = act.SpawnWindow },\n"
            "    { mods = 'NONE', key = 'F11', action = act.ToggleFullScreen },\n");
  EXPECT_EQ(show_keys_table_text({}), "");
  EXPECT_EQ(show_keys_heading("Default key table"), "Default key table\n-----------------\n\n");
}

TEST(KeyTableListing, AKeyWithoutModifiersWidensTheModifierColumnToNone) {
  config::KeyTable table;
  table[{KeyCode::Char('x'), Modifiers::ALT}] = {action("Nop")};
  table[{KeyCode::Char('y'), Modifiers::NONE}] = {action("Nop")};
  // The blank cell counts as the 4 characters of "NONE", though it prints as spaces: "ALT" gets 1
  // space of padding and the 3 between the columns.
  EXPECT_EQ(show_keys_table_text(table),
            "\tALT    x   ->   Nop\n"
            "\t       y   ->   Nop\n");
}

TEST(KeyTableListing, AnUpperCaseLetterShowsTheShiftItIsTypedWith) {
  // The default table folds Ctrl+Shift+c into CTRL with "C"; a copy-mode
  // table binds "F" both alone (Caps Lock) and with SHIFT.
  config::KeyTable table;
  table[{KeyCode::Char('C'), Modifiers::CTRL}] = {action("ActivateCopyMode")};
  table[{KeyCode::Char('F'), Modifiers::NONE}] = {action("Nop")};
  table[{KeyCode::Char('F'), Modifiers::SHIFT}] = {action("Nop")};
  table[{KeyCode::Char('!'), Modifiers::CTRL}] = {action("Nop")};
  // "C" with CTRL gains the SHIFT, but "F" without modifiers stays blank, which keeps it apart
  // from the "F" row bound with SHIFT. "!" is not a letter and gains nothing. Rows follow the
  // character codes: "!", "C", "F".
  EXPECT_EQ(show_keys_table_text(table),
            "\tCTRL           !   ->   Nop\n"
            "\tSHIFT | CTRL   C   ->   ActivateCopyMode\n"
            "\t               F   ->   Nop\n"
            "\tSHIFT          F   ->   Nop\n");
  // The Lua form reproduces the table as it is: "C" with CTRL reads back
  // to the same entry.
  EXPECT_EQ(show_keys_table_lua(table, 0),
            "{ mods = 'CTRL', key = '!', action = act.Nop },\n"
            "{ mods = 'CTRL', key = 'C', action = act.ActivateCopyMode },\n"
            "{ mods = 'NONE', key = 'F', action = act.Nop },\n"
            "{ mods = 'SHIFT', key = 'F', action = act.Nop },\n");
}

}  // namespace
}  // namespace gui::listings
