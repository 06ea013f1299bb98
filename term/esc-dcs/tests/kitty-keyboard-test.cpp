/*
 * Drives the kitty keyboard stack through push, set, pop and query sequences and reads the flags
 * back from the answers or from the stack itself. The cases cover the depth limit, pops beyond the
 * end, the switched-off protocol, a separate stack for each screen and entries of another kind.
 * The last test checks the direction hint that the character path selects.
 */
#include <gtest/gtest.h>

#include <string>

#include "term/esc-dcs/kitty-keyboard.h"
#include "term/reports/tests/answers-test-support.h"

namespace term {
namespace {

using escape_parser::csi::KittyKeyboardMode;
using testing::answer_to;

// Set, push and query do nothing while the protocol is off, so it is enabled here. The
// configuration stays reachable through the result, and a test can turn it off again.
testing::ReportsTerminal kitty_terminal() {
  auto r = testing::make_reports_terminal(20, 5);
  r.config->kitty_keyboard = true;
  return r;
}

TEST(KittyKeyboard, CombiningFlags) {
  EXPECT_EQ(combine_kitty_keyboard_flags(0b0101, 0b0011, KittyKeyboardMode::AssignAll), 0b0011);
  EXPECT_EQ(combine_kitty_keyboard_flags(0b0101, 0b0011, KittyKeyboardMode::SetSpecified), 0b0111);
  EXPECT_EQ(combine_kitty_keyboard_flags(0b0101, 0b0011, KittyKeyboardMode::ClearSpecified),
            0b0100);
}

TEST(KittyKeyboard, PushSetPopAndQuery) {
  auto r = kitty_terminal();
  EXPECT_EQ(answer_to(r.t, "\x1b[?u"), "\x1b[?0u");
  EXPECT_EQ(answer_to(r.t, "\x1b[>1u\x1b[?u"), "\x1b[?1u");
  EXPECT_EQ(answer_to(r.t, "\x1b[>4;2u\x1b[?u"), "\x1b[?5u");  // pushed with SetSpecified
  // Sets act on the top entry: 5 with 8 added is 13, then 13 without 1 is 12, and the form without
  // a mode assigns 2 outright.
  EXPECT_EQ(answer_to(r.t, "\x1b[=8;2u\x1b[?u"), "\x1b[?13u");
  EXPECT_EQ(answer_to(r.t, "\x1b[=1;3u\x1b[?u"), "\x1b[?12u");
  EXPECT_EQ(answer_to(r.t, "\x1b[=2u\x1b[?u"), "\x1b[?2u");
  // Two pushes and three sets leave two entries, as a set does not add one here.
  EXPECT_EQ(r.t->active_screen().keyboard_stack().size(), 2u);
  // Popping uncovers the first entry, still 1, untouched by the sets above it.
  EXPECT_EQ(answer_to(r.t, "\x1b[<u\x1b[?u"), "\x1b[?1u");
  EXPECT_EQ(answer_to(r.t, "\x1b[<u\x1b[?u"), "\x1b[?0u");
  EXPECT_TRUE(r.t->active_screen().keyboard_stack().empty());
}

TEST(KittyKeyboard, SetOnAnEmptyStackPushes) {
  auto r = kitty_terminal();
  r.t.feed("\x1b[=3u");
  EXPECT_EQ(r.t->active_screen().keyboard_stack().size(), 1u);
  EXPECT_EQ(current_kitty_keyboard_flags(r.t->active_screen()), 3);
}

TEST(KittyKeyboard, PushKeepsAtMost128Entries) {
  auto r = kitty_terminal();
  std::string pushes = "\x1b[>1u\x1b[>2u";
  // With the 8 this makes 2 + 127 + 1 = 130 pushes, two more than the limit.
  for (int i = 0; i < 127; ++i) pushes += "\x1b[>4u";
  pushes += "\x1b[>8u";
  r.t.feed(pushes);
  const auto& stack = r.t->active_screen().keyboard_stack();
  ASSERT_EQ(stack.size(), 128u);
  // The two oldest entries (1 and 2) made room.
  for (const auto& entry : stack) EXPECT_TRUE(entry.value == 4 || entry.value == 8);
  EXPECT_EQ(stack.back().value, 8);
}

TEST(KittyKeyboard, PopMoreThanTheStackHoldsEmptiesIt) {
  auto r = kitty_terminal();
  r.t.feed("\x1b[>1u\x1b[>2u\x1b[<10u");
  EXPECT_TRUE(r.t->active_screen().keyboard_stack().empty());
  // The largest 32-bit count on an already empty stack: the pop is cut down to 0 entries.
  r.t.feed("\x1b[<4294967295u");
  EXPECT_TRUE(r.t->active_screen().keyboard_stack().empty());
}

TEST(KittyKeyboard, WhenDisabledOnlyPopActs) {
  auto r = kitty_terminal();
  r.t.feed("\x1b[>1u\x1b[>2u");
  // Switched off only after two pushes, so there are entries that a later pop can remove.
  r.config->kitty_keyboard = false;
  // Push, set and query in one feed: no answer comes, and the stack keeps its two entries with 2
  // on top.
  EXPECT_EQ(answer_to(r.t, "\x1b[>4u\x1b[=8u\x1b[?u"), "");
  EXPECT_EQ(r.t->active_screen().keyboard_stack().size(), 2u);
  EXPECT_EQ(current_kitty_keyboard_flags(r.t->active_screen()), 2);
  r.t.feed("\x1b[<u");
  EXPECT_EQ(r.t->active_screen().keyboard_stack().size(), 1u);
}

TEST(KittyKeyboard, EachScreenHasItsOwnStack) {
  auto r = kitty_terminal();
  // The 5 is pushed on the primary screen; the alternate one starts without flags.
  r.t.feed("\x1b[>5u\x1b[?1049h");
  EXPECT_EQ(answer_to(r.t, "\x1b[?u"), "\x1b[?0u");
  r.t.feed("\x1b[>2u");
  // Each stack outlives the switch away from its screen and is found unchanged on the return.
  EXPECT_EQ(answer_to(r.t, "\x1b[?1049l\x1b[?u"), "\x1b[?5u");
  EXPECT_EQ(answer_to(r.t, "\x1b[?1049h\x1b[?u"), "\x1b[?2u");
}

TEST(KittyKeyboard, TopEntryOfAnotherKindCountsAsNoFlags) {
  auto r = kitty_terminal();
  r.t->active_screen().keyboard_stack().push_back(input_types::term_keys::KeyEncoding::csi_u());
  EXPECT_EQ(answer_to(r.t, "\x1b[?u"), "\x1b[?0u");
  // SetSpecified builds on 0 here, not on the value of the entry below, so the result is exactly
  // 1.
  EXPECT_EQ(answer_to(r.t, "\x1b[>1;2u\x1b[?u"), "\x1b[?1u");
}

TEST(KittyKeyboard, ReportFromTheProgramIsIgnored) {
  auto r = kitty_terminal();
  EXPECT_EQ(answer_to(r.t, "\x1b[?7u"), "");
  EXPECT_TRUE(r.t->active_screen().keyboard_stack().empty());
}

TEST(CharacterPath, SelectsTheBidiHint) {
  auto t = testing::make_terminal();
  t.feed("\x1b[2 k");
  EXPECT_EQ(t->bidi_hint, std::optional(bidi::ParagraphDirectionHint::RightToLeft));
  t.feed("\x1b[1 k");
  EXPECT_EQ(t->bidi_hint, std::optional(bidi::ParagraphDirectionHint::LeftToRight));
  // Comes last so that there is a hint to remove.
  t.feed("\x1b[0 k");
  EXPECT_FALSE(t->bidi_hint.has_value());
}

}  // namespace
}  // namespace term
