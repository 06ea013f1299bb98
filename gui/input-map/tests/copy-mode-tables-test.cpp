// The built-in copy_mode and search_mode tables, binding by binding.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/input-map/copy-mode-tables.h"
#include "gui/input-map/input-map.h"
#include "gui/input-map/tests/toml-config.h"

namespace gui::input_map {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using testing::action;

// Pins the two built-in tables completely. Each test writes the expected rows as key, modifiers
// and action text, and expect_table compares them with what copy_mode_key_table or
// search_mode_key_table returns, after action() has turned the text into a value comparable with
// the stored one. Those checks search the table directly, so they see the presses exactly as
// stored. The last test builds an InputMap from the default configuration, checks that it holds
// equal tables, and goes through lookup_key, where SHIFT folding comes into play.
struct Binding {
  KeyCode key;
  Modifiers mods;
  const char* action;  // configuration syntax
};

KeyCode ch(char32_t c) { return KeyCode::Char(c); }
// Builds a key from its kind alone, for keys such as Home or PageUp that need no character.
KeyCode named(KeyCode::Kind kind) { return KeyCode(kind); }

// Equal sizes and a hit for each row together prove that both sides hold the same presses,
// provided that no row is repeated. It must return void because of the ASSERT inside, which
// returns from this function only.
void expect_table(const config::KeyTable& table, const std::vector<Binding>& bindings) {
  EXPECT_EQ(table.size(), bindings.size());
  for (const Binding& b : bindings) {
    SCOPED_TRACE(b.mods.to_string() + " " + b.key.to_string());
    // This bypasses lookup_key, so nothing is folded: the row for 'G' with SHIFT passes only if
    // the table stores that very press beside the plain 'G'.
    auto found = table.find({b.key, b.mods});
    // A miss has to stop here, since the next line dereferences the iterator. Rows after the
    // missing one are then not checked.
    ASSERT_NE(found, table.end());
    EXPECT_EQ(found->second.action, action(b.action));
  }
}

// Capital letters and the symbols ^ and $ appear twice, without and with SHIFT, because the table
// stores both forms as separate presses.
TEST(CopyModeTables, CopyMode) {
  using K = KeyCode::Kind;
  const Modifiers none = Modifiers::NONE;
  const Modifiers shift = Modifiers::SHIFT;
  const Modifiers ctrl = Modifiers::CTRL;
  const Modifiers alt = Modifiers::ALT;
  // Shared by the last four rows. The 'y' row spells the same list out inside another Multiple,
  // since it copies before it scrolls and closes.
  const char* close = R"({Multiple = ["ScrollToBottom", {CopyMode = "Close"}]})";
  const std::vector<Binding> bindings = {
      {ch(9), none, R"({CopyMode = "MoveForwardWord"})"},
      {ch('w'), none, R"({CopyMode = "MoveForwardWord"})"},
      {ch('f'), alt, R"({CopyMode = "MoveForwardWord"})"},
      {named(K::RightArrow), alt, R"({CopyMode = "MoveForwardWord"})"},
      {ch(9), shift, R"({CopyMode = "MoveBackwardWord"})"},
      {ch('b'), none, R"({CopyMode = "MoveBackwardWord"})"},
      {ch('b'), alt, R"({CopyMode = "MoveBackwardWord"})"},
      {named(K::LeftArrow), alt, R"({CopyMode = "MoveBackwardWord"})"},
      {ch('e'), none, R"({CopyMode = "MoveForwardWordEnd"})"},
      {ch(13), none, R"({CopyMode = "MoveToStartOfNextLine"})"},
      {ch('0'), none, R"({CopyMode = "MoveToStartOfLine"})"},
      {named(K::Home), none, R"({CopyMode = "MoveToStartOfLine"})"},
      {ch('^'), none, R"({CopyMode = "MoveToStartOfLineContent"})"},
      {ch('^'), shift, R"({CopyMode = "MoveToStartOfLineContent"})"},
      {ch('m'), alt, R"({CopyMode = "MoveToStartOfLineContent"})"},
      {ch('$'), none, R"({CopyMode = "MoveToEndOfLineContent"})"},
      {ch('$'), shift, R"({CopyMode = "MoveToEndOfLineContent"})"},
      {named(K::End), none, R"({CopyMode = "MoveToEndOfLineContent"})"},
      {ch('h'), none, R"({CopyMode = "MoveLeft"})"},
      {named(K::LeftArrow), none, R"({CopyMode = "MoveLeft"})"},
      {ch('j'), none, R"({CopyMode = "MoveDown"})"},
      {named(K::DownArrow), none, R"({CopyMode = "MoveDown"})"},
      {ch('k'), none, R"({CopyMode = "MoveUp"})"},
      {named(K::UpArrow), none, R"({CopyMode = "MoveUp"})"},
      {ch('l'), none, R"({CopyMode = "MoveRight"})"},
      {named(K::RightArrow), none, R"({CopyMode = "MoveRight"})"},
      {ch('g'), none, R"({CopyMode = "MoveToScrollbackTop"})"},
      {ch('G'), none, R"({CopyMode = "MoveToScrollbackBottom"})"},
      {ch('G'), shift, R"({CopyMode = "MoveToScrollbackBottom"})"},
      {ch('H'), none, R"({CopyMode = "MoveToViewportTop"})"},
      {ch('H'), shift, R"({CopyMode = "MoveToViewportTop"})"},
      {ch('M'), none, R"({CopyMode = "MoveToViewportMiddle"})"},
      {ch('M'), shift, R"({CopyMode = "MoveToViewportMiddle"})"},
      {ch('L'), none, R"({CopyMode = "MoveToViewportBottom"})"},
      {ch('L'), shift, R"({CopyMode = "MoveToViewportBottom"})"},
      {ch('b'), ctrl, R"({CopyMode = "PageUp"})"},
      {named(K::PageUp), none, R"({CopyMode = "PageUp"})"},
      {ch('f'), ctrl, R"({CopyMode = "PageDown"})"},
      {named(K::PageDown), none, R"({CopyMode = "PageDown"})"},
      {ch('u'), ctrl, R"({CopyMode = {MoveByPage = -0.5}})"},
      {ch('d'), ctrl, R"({CopyMode = {MoveByPage = 0.5}})"},
      {ch(' '), none, R"({CopyMode = {SetSelectionMode = "Cell"}})"},
      {ch('v'), none, R"({CopyMode = {SetSelectionMode = "Cell"}})"},
      {ch('V'), none, R"({CopyMode = {SetSelectionMode = "Line"}})"},
      {ch('V'), shift, R"({CopyMode = {SetSelectionMode = "Line"}})"},
      {ch('v'), ctrl, R"({CopyMode = {SetSelectionMode = "Block"}})"},
      {ch('o'), none, R"({CopyMode = "MoveToSelectionOtherEnd"})"},
      {ch('O'), none, R"({CopyMode = "MoveToSelectionOtherEndHoriz"})"},
      {ch('O'), shift, R"({CopyMode = "MoveToSelectionOtherEndHoriz"})"},
      {ch('f'), none, R"({CopyMode = {JumpForward = {prev_char = false}}})"},
      {ch('t'), none, R"({CopyMode = {JumpForward = {prev_char = true}}})"},
      {ch('F'), none, R"({CopyMode = {JumpBackward = {prev_char = false}}})"},
      {ch('F'), shift, R"({CopyMode = {JumpBackward = {prev_char = false}}})"},
      {ch('T'), none, R"({CopyMode = {JumpBackward = {prev_char = true}}})"},
      {ch('T'), shift, R"({CopyMode = {JumpBackward = {prev_char = true}}})"},
      {ch(';'), none, R"({CopyMode = "JumpAgain"})"},
      {ch(','), none, R"({CopyMode = "JumpReverse"})"},
      {ch('y'), none,
       R"({Multiple = [{CopyTo = "ClipboardAndPrimarySelection"},
                       {Multiple = ["ScrollToBottom", {CopyMode = "Close"}]}]})"},
      {ch(27), none, close},
      {ch('q'), none, close},
      {ch('c'), ctrl, close},
      {ch('g'), ctrl, close},
  };
  // Counts the expected list itself, so that a row dropped from it by mistake is told apart from a
  // change in the table.
  ASSERT_EQ(bindings.size(), 62u);
  expect_table(copy_mode_key_table(), bindings);
}

// Leaving this mode is the bare Close, without the ScrollToBottom that copy_mode puts before it.
// No row needs a twin with SHIFT, as none uses a capital or a symbol.
TEST(CopyModeTables, SearchMode) {
  using K = KeyCode::Kind;
  const Modifiers none = Modifiers::NONE;
  const Modifiers ctrl = Modifiers::CTRL;
  const std::vector<Binding> bindings = {
      {ch(27), none, R"({CopyMode = "Close"})"},
      {named(K::UpArrow), none, R"({CopyMode = "PriorMatch"})"},
      {ch(13), none, R"({CopyMode = "PriorMatch"})"},
      {ch('p'), ctrl, R"({CopyMode = "PriorMatch"})"},
      {named(K::DownArrow), none, R"({CopyMode = "NextMatch"})"},
      {ch('n'), ctrl, R"({CopyMode = "NextMatch"})"},
      {named(K::PageUp), none, R"({CopyMode = "PriorMatchPage"})"},
      {named(K::PageDown), none, R"({CopyMode = "NextMatchPage"})"},
      {ch('r'), ctrl, R"({CopyMode = "CycleMatchType"})"},
      {ch('u'), ctrl, R"({CopyMode = "ClearPattern"})"},
  };
  // The list has ten rows, and expect_table compares that number with the table's size, so an
  // eleventh binding in the table fails too.
  expect_table(search_mode_key_table(), bindings);
}

TEST(CopyModeTables, AreTheInputMapsTablesWhenNoneIsConfigured) {
  const InputMap map(config::Config::default_config());
  // table() gives nullptr for a name it does not know, so both names must be present before the
  // pointers are dereferenced below.
  ASSERT_TRUE(map.has_table("copy_mode"));
  ASSERT_TRUE(map.has_table("search_mode"));
  EXPECT_EQ(*map.table("copy_mode"), copy_mode_key_table());
  EXPECT_EQ(*map.table("search_mode"), search_mode_key_table());
  // A capital letter matches however the window reports SHIFT with it.
  auto with_shift = map.lookup_key(KeyCode::Char('G'), Modifiers::SHIFT, "copy_mode");
  // Folding turns 'g' with SHIFT into a plain 'G'. If SHIFT were merely dropped, the lookup would
  // hit 'g' and move to the top of the scrollback instead of the bottom.
  auto lower_shift = map.lookup_key(KeyCode::Char('g'), Modifiers::SHIFT, "copy_mode");
  ASSERT_TRUE(with_shift);
  ASSERT_TRUE(lower_shift);
  EXPECT_EQ(with_shift->action, action(R"({CopyMode = "MoveToScrollbackBottom"})"));
  EXPECT_EQ(lower_shift->action, with_shift->action);
}

}  // namespace
}  // namespace gui::input_map
