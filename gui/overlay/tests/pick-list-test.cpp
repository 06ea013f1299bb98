/*
 * Drives a PickList mostly without a terminal: a test builds the list, renders it once so that it
 * knows its size, feeds input events to handle() and checks the returned outcome and the list's
 * state. Rendering comes before label keys and clicks, because labels and rows depend on the
 * screen size. The last two tests draw through an OverlayScreen and read back the rows. Entries
 * are numbered from 0, while the default labels start at "1".
 */
#include "gui/overlay/pick-list.h"

#include <gtest/gtest.h>

#include "gui/overlay/tests/overlay-screen.h"

namespace gui::overlay {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using vantile::InputEvent;
using vantile::MouseButtonSet;
using Outcome = PickOutcome::Kind;

InputEvent key(char32_t c, Modifiers m = Modifiers::NONE) { return InputEvent::key(KeyCode::Char(c), m); }
InputEvent mouse(std::uint16_t x, std::uint16_t y, MouseButtonSet b) {
  return InputEvent::mouse({x, y, b, Modifiers::NONE});
}

// The default alphabet leaves out j and k, which move the highlight and so cannot be labels. The
// help text is a single line, so entries start at row 1; the mouse tests count on that.
PickOptions options(PickFlavor flavor, std::string alphabet = "1234567890abcdefghilmnopqrstuvwxyz") {
  PickOptions o;
  o.flavor = flavor;
  o.alphabet = std::move(alphabet);
  o.help_text = "help";
  o.fuzzy_help_text = "Fuzzy matching: ";
  return o;
}

std::vector<std::string> names(std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back("entry " + std::to_string(i));
  return out;
}

TEST(PickList, ALabelKeyChoosesItsRow) {
  PickList list(names(5), options(PickFlavor::Launcher));
  (void)list.render_changes(24, 80);
  EXPECT_EQ(list.labels(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  const PickOutcome out = list.handle(key('3'));
  EXPECT_EQ(out.kind, Outcome::Choose);
  EXPECT_EQ(out.entry, 2u);
}

TEST(PickList, TwoKeyLabelsNeedBothKeys) {
  // Alphabet "ab", 3 entries on screen: b became a prefix.
  PickList list(names(3), options(PickFlavor::Launcher, "ab"));
  (void)list.render_changes(24, 80);
  // Two characters cannot label three rows alone, so "b" gives up being a label and starts "ba"
  // and "bb". The first b therefore only waits, and the second completes "bb", which is entry 2.
  EXPECT_EQ(list.labels(), (std::vector<std::string>{"a", "ba", "bb"}));
  EXPECT_EQ(list.handle(key('b')).kind, Outcome::Continue);
  const PickOutcome out = list.handle(key('b'));
  EXPECT_EQ(out.kind, Outcome::Choose);
  EXPECT_EQ(out.entry, 2u);
}

// The highlight goes 0, 1, 2, stays at 2 on the third j, and k brings it back to 1, the entry
// Enter returns.
TEST(PickList, JAndKMoveAndEnterChooses) {
  PickList list(names(3), options(PickFlavor::Launcher));
  (void)list.render_changes(24, 80);
  list.handle(key('j'));
  list.handle(key('j'));
  list.handle(key('j'));
  EXPECT_EQ(list.active(), 2u) << "stops at the last entry";
  list.handle(key('k'));
  const PickOutcome out = list.handle(key(KeyCode::kEnter));
  EXPECT_EQ(out.kind, Outcome::Choose);
  EXPECT_EQ(out.entry, 1u);
}

// Matching is fuzzy: "wrk" fits "workspace" because its letters occur there in that order. Typing
// in the filter also resets the highlight, which j had moved to 1.
TEST(PickList, FilterNarrowsAndBackspaceLeavesFilterMode) {
  std::vector<std::string> entries{"New Tab (domain `local`)", "Switch to workspace: `work`",
                                   "Create new Workspace (current is `default`)"};
  PickList list(entries, options(PickFlavor::Launcher));
  (void)list.render_changes(24, 80);
  list.handle(key('j'));
  list.handle(key('/'));
  EXPECT_TRUE(list.filtering());
  for (char32_t c : std::u32string(U"wrk")) list.handle(key(c));
  EXPECT_EQ(list.filter_term(), "wrk");
  // Both workspace entries match; the highlight is on the first match.
  ASSERT_EQ(list.filtered().size(), 2u);
  // filtered() holds indices into the original entries, while active() is a position within
  // filtered(). Here position 0 stands for entry 1.
  EXPECT_EQ(list.filtered()[0], 1u);
  EXPECT_EQ(list.active(), 0u);
  // Three presses erase "wrk"; the fourth finds the term empty and leaves filter mode, which
  // brings all entries back.
  for (int i = 0; i < 4; ++i) list.handle(key(KeyCode::kBackspace));
  EXPECT_FALSE(list.filtering());
  EXPECT_EQ(list.filtered().size(), 3u);
  // A filter of no matches: Enter does nothing, Escape ends.
  list.handle(key('/'));
  for (char32_t c : std::u32string(U"zzz")) list.handle(key(c));
  EXPECT_TRUE(list.filtered().empty());
  EXPECT_EQ(list.handle(key(KeyCode::kEnter)).kind, Outcome::Continue);
  EXPECT_EQ(list.handle(InputEvent::key(KeyCode::Kind::DownArrow)).kind, Outcome::Continue);
  EXPECT_EQ(list.handle(key(KeyCode::kEscape)).kind, Outcome::Cancel);
}

// With `fuzzy` set, Backspace on an empty term does not leave the filter. The key 2 is text here,
// not a label: it keeps "entry 2", index 2, whereas label "2" would have chosen index 1.
TEST(PickList, FuzzyStaysInFilterModeAndTakesAlphabetCharacters) {
  PickOptions o = options(PickFlavor::InputSelector);
  o.fuzzy = true;
  PickList list(names(3), o);
  list.handle(key(KeyCode::kBackspace));
  EXPECT_TRUE(list.filtering());
  list.handle(key('2'));
  EXPECT_EQ(list.filter_term(), "2");
  ASSERT_EQ(list.filtered().size(), 1u);
  EXPECT_EQ(list.filtered()[0], 2u);
}

// Row 0 is the help line, so screen row y is entry y - 1: row 3 gives entry 2. Hovering only moves
// the highlight, the left button chooses, and the right button cancels even over an entry.
TEST(PickList, MouseHoversClicksAndCancels) {
  PickList list(names(10), options(PickFlavor::InputSelector));
  (void)list.render_changes(24, 80);
  EXPECT_EQ(list.handle(mouse(5, 3, MouseButtonSet::NONE)).kind, Outcome::Continue);
  EXPECT_EQ(list.active(), 2u);
  const PickOutcome click = list.handle(mouse(5, 3, MouseButtonSet::BUTTON_LEFT));
  EXPECT_EQ(click.kind, Outcome::Choose);
  EXPECT_EQ(click.entry, 2u);
  EXPECT_EQ(list.handle(mouse(5, 0, MouseButtonSet::BUTTON_LEFT)).kind, Outcome::Cancel)
      << "a click on the top line cancels";
  EXPECT_EQ(list.handle(mouse(5, 4, MouseButtonSet::BUTTON_RIGHT)).kind, Outcome::Cancel);
}

TEST(PickList, HoverPastTheFilteredListKeepsTheHighlight) {
  // Ten entries, two match: hovering the fifth row and Enter do nothing.
  std::vector<std::string> entries = names(10);
  entries[3] = "special one";
  entries[7] = "special two";
  PickList list(entries, options(PickFlavor::InputSelector));
  (void)list.render_changes(24, 80);
  list.handle(key('/'));
  for (char32_t c : std::u32string(U"special")) list.handle(key(c));
  ASSERT_EQ(list.filtered().size(), 2u);
  // Row 5 would be position 4, but only positions 0 and 1 exist after filtering. Accepting it
  // would leave the highlight outside the list.
  list.handle(mouse(5, 5, MouseButtonSet::NONE));
  EXPECT_EQ(list.active(), 0u);
}

TEST(PickList, DrawsLabelsHighlightAndFilterLine) {
  testing::OverlayScreen screen(8, 40);
  screen.start([](mux::VantileTerminal& t) -> errors::Result<void> {
    // The third entry is cut to 34 characters, which ends it at "fi"; with the four columns of its
    // label the row takes 38 of the 40.
    PickList list({"first", "\x1b[31msecond\x1b[0m", "a very long entry that does not fit at all"},
                  options(PickFlavor::Launcher));
    if (auto r = list.render(t); !r) return r;
    while (true) {
      auto event = t.poll_input(std::nullopt);
      // A failed poll ends the function. This is also how the thread stops at the end of the test,
      // when OverlayScreen's destructor drops the input sender.
      if (!event) return {};
      if (!*event) continue;
      if (list.handle(**event).kind != Outcome::Continue) return {};
      if (auto r = list.render(t); !r) return r;
    }
  });
  ASSERT_TRUE(screen.wait_for_row(0, "help")) << screen.dump();
  EXPECT_EQ(screen.row(1), " 1. first");
  EXPECT_TRUE(screen.reverse_at(0, 1)) << "the first row is highlighted";
  EXPECT_EQ(screen.row(2), " 2. second");
  EXPECT_FALSE(screen.reverse_at(0, 2));
  // Cut to 40 - 6 columns.
  EXPECT_EQ(screen.row(3), " 3. a very long entry that does not fi");
  screen.key('/');
  for (char32_t c : std::u32string(U"sec")) screen.key(c);
  ASSERT_TRUE(screen.wait_for_row(0, "Fuzzy matching: sec")) << screen.dump();
  // While filtering, four blanks stand in for the label, so the text keeps its column.
  EXPECT_EQ(screen.row(1), "    second");
}

// At 40 columns the first line wraps onto rows 0 to 2, "Run:" is row 3, a blank row 4 and the
// command row 5. Entries thus start at row 6, and a click on row 7 is entry 1.
TEST(PickList, AHelpTextOfSeveralLinesIsShownWholeAboveTheEntries) {
  PickOptions o = options(PickFlavor::InputSelector);
  o.help_text = "First line of a message that is longer than the overlay is wide, so it wraps.\r\n"
                "Run:\r\n\r\n  the command\r\n";
  testing::OverlayScreen screen(12, 40);
  PickList list(names(3), o);
  screen.start([&](mux::VantileTerminal& t) { return list.render(t); });
  ASSERT_TRUE(screen.wait_for_row(5, "  the command")) << screen.dump();
  EXPECT_TRUE(screen.wait_for_row(0, "First line of a message that is")) << screen.dump();
  EXPECT_TRUE(screen.wait_for_row(2, "so it wraps.")) << screen.dump();
  EXPECT_TRUE(screen.wait_for_row(3, "Run:")) << screen.dump();
  EXPECT_TRUE(screen.wait_for_row(6, " 1. entry 0")) << screen.dump();
  // The rows under the text are the entries: a click on the second picks it.
  const PickOutcome out = list.handle(mouse(8, 7, MouseButtonSet::BUTTON_LEFT));
  EXPECT_EQ(out.kind, Outcome::Choose);
  EXPECT_EQ(out.entry, 1u);
  // A click on the text cancels, as on the help line.
  EXPECT_EQ(list.handle(mouse(8, 4, MouseButtonSet::BUTTON_LEFT)).kind, Outcome::Cancel);
}

}  // namespace
}  // namespace gui::overlay
