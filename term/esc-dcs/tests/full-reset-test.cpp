/*
 * Changes as much state as possible through escape sequences or direct writes, sends ESC c and
 * checks what went back to its default and what stayed. The cases cover the modes, both screens
 * with the scrollback, titles, keyboard stacks and sixel registers. Alerts are cleared just before
 * the reset where a test counts them, and sequence numbers are read before it to prove that rows
 * were marked as changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cell/image-cell.h"
#include "term/reports/tests/answers-test-support.h"

namespace term {
namespace {

// Searches the whole list, because the reset can raise other alerts next to this one.
bool has_palette_alert(const std::vector<Alert>& alerts) {
  for (const Alert& alert : alerts) {
    if (std::holds_alternative<Alert::PaletteChanged>(alert.value)) return true;
  }
  return false;
}

TEST(FullReset, ClearsModesPenCharsetsAndMargins) {
  auto t = testing::make_terminal(20, 6);
  // Each sequence takes a setting away from its default, so a field that the reset missed would
  // show. ESC [ ? 7 l, for example, turns off the automatic wrap, which is expected to be on
  // again.
  t.feed("\x1b[1;32m\x1b[4h\x1b[?7l\x1b[?45h\x1b[?5h\x1b[?6h\x1b[?1h\x1b=\x1b[?2004h\x1b[?1004h");
  t.feed("\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h\x1b[?25l\x1b[20h\x1b[>4;2m\x1b[8h\x1b[1 k");
  // Fills both character sets and shifts G1 in, narrows the margins on all four sides and removes
  // every tab stop.
  t.feed("\x1b(0\x1b)A\x0e\x1b[2;4r\x1b[?69h\x1b[3;9s\x1b[3g\x1b[?9001h");
  t.feed(
      "\x1b"
      "c");
  const TerminalState& s = *t.terminal;
  EXPECT_EQ(s.pen, cell::CellAttributes());
  EXPECT_EQ(s.cursor_pos(), CursorPosition());
  EXPECT_FALSE(s.wrap_next);
  EXPECT_FALSE(s.modes.insert);
  EXPECT_TRUE(s.modes.dec_auto_wrap);
  EXPECT_FALSE(s.modes.reverse_wraparound_mode);
  EXPECT_FALSE(s.modes.reverse_video_mode);
  EXPECT_FALSE(s.modes.dec_origin_mode);
  EXPECT_FALSE(s.modes.application_cursor_keys);
  EXPECT_FALSE(s.modes.application_keypad);
  EXPECT_FALSE(s.modes.bracketed_paste);
  EXPECT_FALSE(s.modes.focus_tracking);
  EXPECT_FALSE(s.modes.mouse.tracking);
  EXPECT_FALSE(s.modes.mouse.button_event);
  EXPECT_FALSE(s.modes.mouse.any_event);
  EXPECT_EQ(s.modes.mouse.encoding, MouseEncoding::Default);
  EXPECT_EQ(s.keyboard.encoding, input_types::term_keys::KeyEncoding::xterm());
  EXPECT_FALSE(s.keyboard.modify_other_keys.has_value());
  // Like the automatic wrap, the visible cursor is on by default, so the check is for true after
  // it was hidden.
  EXPECT_TRUE(s.modes.cursor_visible);
  EXPECT_FALSE(s.modes.newline_mode);
  EXPECT_EQ(s.charsets.g0, CharSet::Ascii);
  EXPECT_EQ(s.charsets.g1, CharSet::Ascii);
  EXPECT_FALSE(s.charsets.shift_out);
  // Stops are back although all were cleared, and they match a fresh table for 20 columns.
  EXPECT_EQ(s.tabs, TabStop::for_columns(20, 8));
  EXPECT_EQ(s.top_and_bottom_margins, (VisibleRowRange{0, 6}));
  EXPECT_EQ(s.left_and_right_margins, (ColumnRange{0, 20}));
  EXPECT_FALSE(s.modes.left_and_right_margin_mode);
  EXPECT_FALSE(s.bidi_enabled.has_value());
  EXPECT_FALSE(s.bidi_hint.has_value());
}

TEST(FullReset, ErasesBothScreensAndTheScrollbackAndEndsOnThePrimary) {
  auto t = testing::make_terminal(10, 3);
  // Five lines on three rows push two into the scrollback, which the next check relies on.
  t.feed("1\r\n2\r\n3\r\n4\r\n5");
  ASSERT_GT(t->active_screen().line_count(), 3u);
  // Puts text on the alternate screen and leaves it active, so the reset has to erase both and
  // switch back.
  t.feed("\x1b[?47halt");
  t.feed(
      "\x1b"
      "c");
  EXPECT_FALSE(t->is_alt_screen_active());
  // As many lines as the screen has rows means that the scrollback is empty.
  EXPECT_EQ(t->active_screen().line_count(), 3u);
  for (VisibleRowIndex row = 0; row < 3; ++row) {
    EXPECT_EQ(t.row(row), "");
    // The alternate screen is not active now, so it is read directly. Erased cells may read as
    // spaces, so the test looks for any other character.
    EXPECT_EQ(t->screen.alternate().visible_line(row).columns_as_str(0, 10).find_first_not_of(' '),
              std::string::npos);
  }
}

TEST(FullReset, KeepsTheTitleUserVariablesAndSavedCursorsAndRaisesPaletteChanged) {
  auto t = testing::make_terminal(10, 3);
  // Written straight into the state, so the test does not depend on the handling of title
  // sequences.
  t->titles.title = "kept title";
  t->titles.user_vars["name"] = "value";
  t.feed(
      "\x1b[2;2H\x1b"
      "7");
  ASSERT_TRUE(t->screen.primary().saved_cursor().has_value());
  // Gives the reset an override to remove.
  t->palette_override = ColorPalette::default_palette();
  t.alerts->clear();
  const std::uint64_t before = t->current_seqno();
  t.feed(
      "\x1b"
      "c");
  EXPECT_EQ(t->get_title(), "kept title");
  EXPECT_EQ(t->titles.user_vars.at("name"), "value");
  EXPECT_TRUE(t->screen.primary().saved_cursor().has_value());
  EXPECT_FALSE(t->palette_override.has_value());
  EXPECT_TRUE(has_palette_alert(*t.alerts));
  for (VisibleRowIndex row = 0; row < 3; ++row) {
    // The rows are blank, yet each must carry a newer number than before the reset.
    EXPECT_GT(t->active_screen().visible_line(row).seqno(), before);
  }
}

// The icon title, shown in place of the window title while one is set, goes:
// the window title that programs set after a reset is seen again.
TEST(FullReset, ForgetsTheIconTitle) {
  struct Case {
    const char* name;
    std::string_view before;
  };
  // Both forms set an icon title and then a different window title, so the one on show can be told
  // from the other.
  const Case cases[] = {
      {"OSC 1", "\x1b]1;icon-one\x07\x1b]2;win-two\x07"},
      {"its short form", "\x1b]Licon-one\x1b\\\x1b]2;win-two\x07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = testing::make_terminal(10, 3);
    t.feed(c.before);
    ASSERT_EQ(t->titles.icon_title, std::optional<std::string>("icon-one"));
    t.alerts->clear();
    t.feed(
        "\x1b"
        "c");
    EXPECT_EQ(t->titles.icon_title, std::nullopt);
    EXPECT_EQ(t->get_title(), "win-two");
    // An alert without a value says that there is no icon title any more.
    const Alert::IconTitleChanged forgotten{std::nullopt};
    // Counts the matching alerts instead of comparing the list, since the reset raises
    // PaletteChanged as well; exactly one must announce the loss.
    EXPECT_EQ(std::count_if(t.alerts->begin(), t.alerts->end(),
                            [&](const Alert& alert) {
                              const auto* changed =
                                  std::get_if<Alert::IconTitleChanged>(&alert.value);
                              return changed != nullptr && *changed == forgotten;
                            }),
              1);
    t.feed("\x1b]2;win-three\x07");
    // The icon title wins while it is set, so "win-three" can only appear if the reset really
    // dropped it.
    EXPECT_EQ(t->titles.icon_title.value_or(t->get_title()), "win-three");
  }
}

TEST(FullReset, EmptiesKeyboardStacksTitleCollectionAndUnicodeStack) {
  auto r = testing::make_reports_terminal(10, 3);
  r.config->kitty_keyboard = true;
  // Pushes an entry on the primary screen, another on the alternate one, and returns, so both
  // stacks hold something.
  r.t.feed("\x1b[>1u\x1b[?1049h\x1b[>3u\x1b[?1049l");
  ASSERT_FALSE(r.t->screen.primary().keyboard_stack().empty());
  ASSERT_FALSE(r.t->screen.alternate().keyboard_stack().empty());
  // The stack entry and the version are set by hand. The reset must empty the stack and take the
  // version from the configuration, not from the saved entry.
  r.t->unicode_version_stack.emplace_back(std::nullopt, r.t->unicode_version);
  r.t->unicode_version.version = 9;
  r.t->progress = Progress::percentage(50);
  // No terminator follows, so the title is still being collected when ESC c arrives.
  r.t.feed("\x1bkpartial");
  r.t.feed(
      "\x1b"
      "c");
  EXPECT_TRUE(r.t->screen.primary().keyboard_stack().empty());
  EXPECT_TRUE(r.t->screen.alternate().keyboard_stack().empty());
  EXPECT_FALSE(r.t->titles.tmux_title.has_value());
  EXPECT_TRUE(r.t->unicode_version_stack.empty());
  EXPECT_EQ(r.t->unicode_version.version, r.config->version.version);
  EXPECT_EQ(r.t->progress, Progress::none());
  // The protocol is still enabled, so the query is answered, with 0 for an empty stack.
  EXPECT_EQ(testing::answer_to(r.t, "\x1b[?u"), "\x1b[?0u");
}

TEST(FullReset, RestoresTheDefaultSixelRegisters) {
  auto t = testing::make_terminal(20, 6);
  // Redefine a default register and add one past the defaults, in the
  // shared map; then turn on private registers.
  t.feed("\x1bPq#1;2;100;0;0#300;2;0;100;0#1~\x1b\\\x1b[?1070h");
  // The colour was given in percent: 100, 0, 0 becomes FF, 00, 00.
  ASSERT_EQ(t->sixel_color_map.at(1), escape_parser::RgbColor{0xFF0000});
  ASSERT_TRUE(t->sixel_color_map.count(300));
  ASSERT_TRUE(t->modes.use_private_color_registers_for_each_graphic);
  t.feed(
      "\x1b"
      "c");
  // Comparing the whole map catches register 300 as well, which has to disappear and not just
  // change its colour.
  EXPECT_EQ(t->sixel_color_map, default_sixel_color_map());
  EXPECT_FALSE(t->modes.use_private_color_registers_for_each_graphic);

  // The next image paints register 1 in its default colour.
  t.feed("\x1bPq#1~\x1b\\");
  // The reset sent the cursor home, so the new image starts in the top left cell.
  const auto tiles = t.cell_attrs(0, 0).images().value_or(std::vector<cell::ImageCell>{});
  ASSERT_EQ(tiles.size(), 1u);
  const cell::Rgba8* rgba = (*tiles[0].data->data()).get_if<cell::Rgba8>();
  ASSERT_TRUE(rgba);
  // The red defined before the reset would give FF, 00, 00 here.
  EXPECT_EQ(rgba->data[0], 0x33);
  EXPECT_EQ(rgba->data[1], 0x33);
  EXPECT_EQ(rgba->data[2], 0xCC);
}

}  // namespace
}  // namespace term
