// TermConfig over a configuration state that reloads real scripts: a
// terminal built with it sees a reloaded option at its next question, a
// pinned handle stays, and a client's palette wins over configured colours.

#include "mux/term-config/term-config.h"

#include <gtest/gtest.h>

#include "term/terminal/terminal.h"
#include "test-support/config/config-home.h"

namespace mux {
namespace {

using config::state::ConfigState;

// Each test writes a script into its own configuration home, reloads a ConfigState from it and
// checks what a TermConfig over that state answers. A TermConfig built from the state alone
// follows every reload, while one made by with_config keeps the handle it was given for all but
// the answerback. Some tests also hand the object to a terminal of five rows and feed it text, so
// that the scrollback limit shows in the row where the visible screen begins. The order matters:
// what a TermConfig is asked before a reload decides which kept answers the reload has to
// displace.
class TermConfigTest : public ::testing::Test {
 protected:
  // The assertion returns from this helper only, so a script that fails to load is recorded as a
  // failure while the calling test runs on.
  void load(std::string_view script) {
    home_.write_script(script);
    state_.reload();
    ASSERT_FALSE(state_.error_text()) << *state_.error_text();
  }

  // A failed creation is recorded and gives null, so callers assert the pointer before they use
  // it.
  static std::unique_ptr<term::Terminal> terminal_with(term::SharedTerminalConfiguration config) {
    term::TerminalSize size;
    size.rows = 5;
    size.cols = 20;
    auto made = term::Terminal::create(size, std::move(config), "Corvane", "test",
                                       term::discarding_sink());
    EXPECT_TRUE(made);
    return made ? std::move(*made) : nullptr;
  }

  // A hundred lines on five rows push about 96 rows off the screen, well past the limits of 10 and
  // 30 used here, so the limit alone decides how many are kept.
  static void print_lines(term::Terminal& terminal, int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += "line " + std::to_string(i) + "\r\n";
    terminal.advance_bytes(bytes);
  }

  // Must stay declared before state_, whose initialiser takes its options from it; members are
  // built in declaration order.
  test_support::ConfigHome home_;
  ConfigState state_{home_.state_options()};
};

TEST_F(TermConfigTest, TerminalSeesAReloadedScrollbackAtItsNextBatch) {
  load("return { scrollback_lines = 10 }\n");
  auto config = std::make_shared<TermConfig>(state_);
  auto terminal = terminal_with(config);
  ASSERT_TRUE(terminal);
  print_lines(*terminal, 100);
  // Physical rows count from the oldest kept one, so a full scrollback of 10 rows puts the top of
  // the screen at row 10.
  EXPECT_EQ(terminal->active_screen().first_visible_phys_row(), 10u);
  const std::uint64_t before = config->generation();

  load("return { scrollback_lines = 30 }\n");
  // One reload raises the generation by exactly one.
  EXPECT_EQ(config->generation(), before + 1);
  EXPECT_EQ(config->scrollback_lines(), 30u);
  print_lines(*terminal, 100);
  // The terminal was handed nothing new: it still holds the same TermConfig, and the second
  // hundred lines fill the larger limit.
  EXPECT_EQ(terminal->active_screen().first_visible_phys_row(), 30u);
}

TEST_F(TermConfigTest, PinnedHandleStaysButTheAnswerbackFollowsTheCurrentConfiguration) {
  load("return { scrollback_lines = 10, enq_answerback = 'old' }\n");
  const auto pinned_handle = state_.current_config();
  // The state is passed along with the handle because the answerback is still read from the
  // current configuration.
  auto pinned = TermConfig::with_config(pinned_handle, state_);
  auto terminal = terminal_with(pinned);
  ASSERT_TRUE(terminal);

  load("return { scrollback_lines = 30, enq_answerback = 'new' }\n");
  // The generation is that of the pinned handle, so the second reload looks like no change to
  // whoever compares generations.
  EXPECT_EQ(pinned->generation(), pinned_handle.generation);
  EXPECT_EQ(pinned->scrollback_lines(), 10u);
  EXPECT_EQ(pinned->enq_answerback(), "new");
  print_lines(*terminal, 100);
  EXPECT_EQ(terminal->active_screen().first_visible_phys_row(), 10u);
}

TEST_F(TermConfigTest, ClientPaletteWinsOverConfiguredColoursAcrossReloads) {
  load("return { resolved_palette = { foreground = '#ff0000' } }\n");
  // Held through the interface type, which is also what set_client_palette is given.
  term::SharedTerminalConfiguration config = std::make_shared<TermConfig>(state_);
  auto terminal = terminal_with(config);
  ASSERT_TRUE(terminal);
  // Each pair of hex digits becomes a fraction of 255, so ff0000 gives 1, 0, 0 with full alpha.
  EXPECT_EQ(config->color_palette().foreground, (color::SrgbaTuple{1, 0, 0, 1}));

  term::ColorPalette client = term::ColorPalette::default_palette();
  client.foreground = {0, 0, 1, 1};
  client.colors[42] = {0, 1, 0, 1};
  ASSERT_TRUE(set_client_palette(config, client));
  EXPECT_EQ(config->color_palette(), client);

  load("return { resolved_palette = { foreground = '#00ff00', background = '#ffffff' } }\n");
  // The client's palette replaces the configured one as a whole and is not merged with it: the
  // script now sets a background too, yet the full comparison still holds.
  EXPECT_EQ(config->color_palette(), client);
  EXPECT_EQ(terminal->palette(), client);

  // The default configuration cannot take a client palette, and the setter reports that by
  // returning false.
  EXPECT_FALSE(set_client_palette(term::default_terminal_configuration(), client));
}

TEST_F(TermConfigTest, ConfiguredPaletteFollowsReloadsWithoutAClientPalette) {
  load("return { resolved_palette = { foreground = '#ff0000' } }\n");
  // Built before the second load but first asked after it, so the constructor must not fix the
  // colours it finds.
  TermConfig config(state_);
  load("return { resolved_palette = { foreground = '#00ff00' } }\n");
  EXPECT_EQ(config.color_palette().foreground, (color::SrgbaTuple{0, 1, 0, 1}));
}

TEST_F(TermConfigTest, AKeptPaletteGivesWayToTheNextConfigurationButNotOnAPinnedHandle) {
  load("return { resolved_palette = { foreground = '#ff0000' } }\n");
  TermConfig following(state_);
  auto pinned = TermConfig::with_config(state_.current_config(), state_);
  // Both objects are asked before the reload so that each has had the chance to keep a palette
  // built from red.
  EXPECT_EQ(following.color_palette().foreground, (color::SrgbaTuple{1, 0, 0, 1}));
  EXPECT_EQ(pinned->color_palette().foreground, (color::SrgbaTuple{1, 0, 0, 1}));

  load("return { resolved_palette = { foreground = '#00ff00', background = '#0000ff' } }\n");
  // The first pass asks right after the reload; the second checks that a repeated question, which
  // may be answered from a kept palette, gives the same colours.
  for (int ask = 0; ask < 2; ++ask) {
    const term::ColorPalette now = following.color_palette();
    EXPECT_EQ(now.foreground, (color::SrgbaTuple{0, 1, 0, 1}));
    EXPECT_EQ(now.background, (color::SrgbaTuple{0, 0, 1, 1}));
    EXPECT_EQ(pinned->color_palette().foreground, (color::SrgbaTuple{1, 0, 0, 1}));
  }
  // Back to colours asked for before: built from the new configuration, not
  // taken from anything kept.
  load("return { resolved_palette = { foreground = '#ff0000' } }\n");
  // Comparing whole palettes also catches a leftover blue background, which the script before this
  // one set and this one does not.
  EXPECT_EQ(following.color_palette(), pinned->color_palette());
}

TEST_F(TermConfigTest, EveryOptionIsReadFromTheConfiguration) {
  TermConfig config(state_);
  // Before any load: the defaults, as the interface's own defaults say.
  const term::TerminalConfiguration defaults;
  EXPECT_EQ(config.scrollback_lines(), defaults.scrollback_lines());
  EXPECT_EQ(config.canonicalize_pasted_newlines(), term::NewlineCanon::CarriageReturn);
  EXPECT_EQ(config.unicode_version(), defaults.unicode_version());
  EXPECT_EQ(config.bidi_mode(), defaults.bidi_mode());
  EXPECT_EQ(config.color_palette(), defaults.color_palette());

  // The same object answered with defaults above, so these values also show that it picks up a
  // first load after its construction.
  load("return {\n"
       "  enable_csi_u_key_encoding = true,\n"
       "  canonicalize_pasted_newlines = 'LineFeed',\n"
       "  alternate_buffer_wheel_scroll_speed = 7,\n"
       "  enable_kitty_graphics = false,\n"
       "  enable_kitty_keyboard = true,\n"
       "  unicode_version = 14,\n"
       "  treat_east_asian_ambiguous_width_as_wide = true,\n"
       "  cell_widths = { { first = 0x100, last = 0x102, width = 2 }, { first = 0x102, last = 0x102, width = 1 } },\n"
       "  normalize_output_to_unicode_nfc = true,\n"
       "  debug_key_events = true,\n"
       "  bidi_enabled = true,\n"
       "  bidi_direction = 'RightToLeft',\n"
       "  enable_title_reporting = true,\n"
       "  enable_checksum_rectangular_area = true,\n"
       "  log_unknown_escape_sequences = true,\n"
       "}\n");
  EXPECT_TRUE(config.enable_csi_u_key_encoding());
  EXPECT_EQ(config.canonicalize_pasted_newlines(), term::NewlineCanon::LineFeed);
  EXPECT_EQ(config.alternate_buffer_wheel_scroll_speed(), 7);
  EXPECT_FALSE(config.enable_kitty_graphics());
  EXPECT_TRUE(config.enable_kitty_keyboard());
  // Three options meet in this one value: the version number, the ambiguous-width flag and the
  // cell widths.
  const cell::UnicodeVersion version = config.unicode_version();
  EXPECT_EQ(version.version, 14);
  EXPECT_TRUE(version.ambiguous_are_wide);
  ASSERT_TRUE(version.cell_widths);
  // Ranges include both ends and a later one overrides an earlier one: 0x100 to 0x102 gives three
  // entries of width 2, then the second range turns 0x102 into 1.
  EXPECT_EQ(*version.cell_widths, (cell::CellWidthMap{{0x100, 2}, {0x101, 2}, {0x102, 1}}));
  EXPECT_TRUE(config.normalize_output_to_unicode_nfc());
  EXPECT_TRUE(config.debug_key_events());
  // The pair is put together from two options, bidi_enabled and bidi_direction.
  EXPECT_EQ(config.bidi_mode(), std::make_pair(true, bidi::ParagraphDirectionHint::RightToLeft));
  EXPECT_TRUE(config.enable_title_reporting());
  EXPECT_TRUE(config.enable_checksum_rectangular_area());
  EXPECT_TRUE(config.log_unknown_escape_sequences());
}

TEST_F(TermConfigTest, CellWidthRangesStopAtTheLastCodePoint) {
  load("return { cell_widths = { { first = 0x10FFFE, last = 0xFFFFFFFF, width = 2 } } }\n");
  // The TermConfig is a temporary, so the version and its width map have to remain usable after it
  // is gone.
  const cell::UnicodeVersion version = TermConfig(state_).unicode_version();
  ASSERT_TRUE(version.cell_widths);
  // The end of the range is cut to 0x10FFFF, which leaves two entries; taken literally, the range
  // would ask for more than four billion.
  EXPECT_EQ(*version.cell_widths, (cell::CellWidthMap{{0x10FFFE, 2}, {0x10FFFF, 2}}));
}

TEST_F(TermConfigTest, DebugFormNamesTheHandleAndThePalette) {
  load("return {}\n");
  auto pinned = TermConfig::with_config(state_.current_config(), state_);
  // Only the start is compared, since the handle's own contents follow it.
  EXPECT_TRUE(pinned->debug_string().starts_with("TermConfig { config: Some(ConfigHandle {"));
  EXPECT_NE(pinned->debug_string().find("client_palette: None"), std::string::npos);
  // An object that follows the state holds no handle of its own and so prints None for it.
  EXPECT_EQ(TermConfig(state_).debug_string(), "TermConfig { config: None, client_palette: None }");
}

}  // namespace
}  // namespace mux
