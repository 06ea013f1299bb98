// Colour OSCs fed as bytes: what the program gets back and what the palette
// becomes. Answers always end with ST, whichever terminator the query used.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

constexpr std::string_view ST = "\x1b\\";

// The colours differ from field to field so that an answer shows which one was read. Cursor
// background and border share green, since OSC 12 sets the two together.
std::shared_ptr<testing::TestConfig> colour_config() {
  auto config = std::make_shared<testing::TestConfig>();
  config->colors.foreground = {1, 1, 1, 1};
  config->colors.background = {0, 0, 0, 1};
  config->colors.cursor_bg = {0, 1, 0, 1};
  config->colors.cursor_border = {0, 1, 0, 1};
  config->colors.selection_fg = {0, 0, 1, 1};
  config->colors.selection_bg = {1, 1, 0, 1};
  config->colors.colors[1] = {1, 0, 0, 1};
  // Out of range on purpose: answers clamp each channel.
  config->colors.colors[2] = {1.5f, -0.5f, 0.5f, 1};
  return config;
}

// Colours are compared as text with 16 bits per channel, the form the answers use, which avoids
// comparing floats. A channel of 0.5 reads 7fff.
std::string rgb(const color::SrgbaTuple& c) { return c.to_x11_16bit_rgb_string(); }

// The palette fields the cases look at, by name.
std::string field(const ColorPalette& p, std::string_view name) {
  if (name == "fg") return rgb(p.foreground);
  if (name == "bg") return rgb(p.background);
  if (name == "cursor_bg") return rgb(p.cursor_bg);
  if (name == "cursor_border") return rgb(p.cursor_border);
  if (name == "cursor_fg") return rgb(p.cursor_fg);
  if (name == "selection_fg") return rgb(p.selection_fg);
  if (name == "selection_bg") return rgb(p.selection_bg);
  if (name == "1") return rgb(p.colors[1]);
  if (name == "3") return rgb(p.colors[3]);
  // A misspelt name in the table fails the test here; the empty string returned afterwards just
  // lets the function finish.
  ADD_FAILURE() << "no field " << name;
  return {};
}

// The defaults describe a case of one command that leaves no override. palette_changed counts the
// PaletteChanged alerts over the whole input, and a command raises one even if it only queries.
struct ColourCase {
  std::string name;
  std::string input;
  std::string answer;  // everything the program gets back
  std::vector<std::pair<std::string, std::string>> effect;  // field -> colour afterwards
  bool override_kept = false;
  int palette_changed = 1;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

// Wraps the body as a complete answer; a command with several queries gets one such answer for
// each colour, joined without anything between.
std::string osc_answer(std::string_view body) { return "\x1b]" + std::string(body) + std::string(ST); }

// Some rows need tracing. "18;?;?;?" walks over 18, 19 and 20: 18 has no answer, 19 answers, and
// the walk ends there. In "104 with an index" entry 1 goes back to red while entry 3 keeps its
// green, so the override stays. When a set or a reset leaves the palette equal to the configured
// one, the override is gone, as in the row that sets entry 1 to the red it already had.
const std::vector<ColourCase>& colour_cases() {
  static const std::vector<ColourCase> cases = {
      {"background query as vim sends it (BEL)", "\x1b]11;?\x07",
       osc_answer("11;rgb:0000/0000/0000"), {}, false, 1},
      {"background query ended by ST", "\x1b]11;?\x1b\\", osc_answer("11;rgb:0000/0000/0000"), {},
       false, 1},
      {"foreground query", "\x1b]10;?\x07", osc_answer("10;rgb:ffff/ffff/ffff"), {}, false, 1},
      {"one command queries 10 and 11", "\x1b]10;?;?\x07",
       osc_answer("10;rgb:ffff/ffff/ffff") + osc_answer("11;rgb:0000/0000/0000"), {}, false, 1},
      {"palette entry query without override", "\x1b]4;1;?\x07",
       osc_answer("4;1;rgb:ffff/0000/0000"), {}, false, 1},
      {"set then query in one command sees the new colour",
       "\x1b]4;1;rgb:0000/ffff/0000;1;?\x07", osc_answer("4;1;rgb:0000/ffff/0000"),
       {{"1", "rgb:0000/ffff/0000"}}, true, 1},
      {"answers clamp channels", "\x1b]4;2;?\x07", osc_answer("4;2;rgb:ffff/0000/7fff"), {}, false,
       1},
      {"set background", "\x1b]11;rgb:0000/0000/ffff\x07", "", {{"bg", "rgb:0000/0000/ffff"}}, true,
       1},
      {"set background with #rrggbb", "\x1b]11;#ff0000\x07", "", {{"bg", "rgb:ffff/0000/0000"}},
       true, 1},
      {"cursor colour sets background and border, not foreground",
       "\x1b]12;rgb:ffff/0000/0000\x07", "",
       {{"cursor_bg", "rgb:ffff/0000/0000"},
        {"cursor_border", "rgb:ffff/0000/0000"},
        {"cursor_fg", rgb(ColorPalette::default_palette().cursor_fg)}},
       true, 1},
      {"cursor query answers its background", "\x1b]12;?\x07", osc_answer("12;rgb:0000/ffff/0000"),
       {}, false, 1},
      {"mouse foreground query has no answer", "\x1b]13;?\x07", "", {}, false, 1},
      {"selection colours", "\x1b]17;?\x07\x1b]19;?\x07",
       osc_answer("17;rgb:ffff/ffff/0000") + osc_answer("19;rgb:0000/0000/ffff"), {}, false, 2},
      {"items walk on from the first number and stop after 19", "\x1b]18;?;?;?\x07",
       osc_answer("19;rgb:0000/0000/ffff"), {}, false, 1},
      {"setting the configured colour leaves no override", "\x1b]4;1;rgb:ffff/0000/0000\x07", "",
       {{"1", "rgb:ffff/0000/0000"}}, false, 1},
      {"104 with an index restores that entry", "\x1b]4;1;#00ff00;3;#00ff00\x07\x1b]104;1\x07", "",
       {{"1", "rgb:ffff/0000/0000"}, {"3", "rgb:0000/ffff/0000"}}, true, 2},
      {"104 without parameters drops the override",
       "\x1b]4;1;#00ff00\x07\x1b]11;#ffffff\x07\x1b]104\x07", "",
       {{"1", "rgb:ffff/0000/0000"}, {"bg", "rgb:0000/0000/0000"}}, false, 3},
      {"104 with no override changes nothing", "\x1b]104;3\x07", "", {}, false, 1},
      {"111 restores the background", "\x1b]11;#ffffff\x07\x1b]111\x07", "",
       {{"bg", "rgb:0000/0000/0000"}}, false, 2},
      {"112 restores cursor background and border",
       "\x1b]12;#ff0000\x07\x1b]4;1;#00ff00\x07\x1b]112\x07", "",
       {{"cursor_bg", "rgb:0000/ffff/0000"}, {"cursor_border", "rgb:0000/ffff/0000"}}, true, 3},
      {"110 restores the foreground", "\x1b]10;#000000\x07\x1b]110\x07", "",
       {{"fg", "rgb:ffff/ffff/ffff"}}, false, 2},
      {"119 restores the selection foreground", "\x1b]19;#ff0000\x07\x1b]119\x07", "",
       {{"selection_fg", "rgb:0000/0000/ffff"}}, false, 2},
      {"query after a set in another command answers the override",
       "\x1b]11;#ff0000\x07\x1b]11;?\x07", osc_answer("11;rgb:ffff/0000/0000"), {}, true, 2},
  };
  return cases;
}

class ColourCommands : public ::testing::TestWithParam<ColourCase> {};

// Feeds one case and checks four things: the bytes sent back, the palette in force, whether an
// override remains, and the number of alerts.
TEST_P(ColourCommands, AnswerAndEffect) {
  const ColourCase& c = GetParam();
  auto t = testing::make_terminal(80, 24, true, colour_config());
  t.feed(c.input);
  // A marker written after the batch shows that no further answer came.
  (void)t->write_answer("|");
  (void)t->flush_answers();
  // One byte more than the answer, for the marker. In a case without an answer the marker must be
  // the first thing to arrive.
  EXPECT_EQ(t.answers->wait_for(c.answer.size() + 1), c.answer + "|");

  const ColorPalette palette = t->palette();
  for (const auto& [name, colour] : c.effect) EXPECT_EQ(field(palette, name), colour) << name;
  // The colours alone cannot show this: an override equal to the configured palette would look the
  // same.
  EXPECT_EQ(t->palette_override.has_value(), c.override_kept);

  int changed = 0;
  for (const Alert& alert : *t.alerts) {
    changed += std::holds_alternative<Alert::PaletteChanged>(alert.value) ? 1 : 0;
  }
  // Counted per command rather than per colour: setting entries 1 and 3 in one OSC 4 adds one, and
  // the 104 after it makes two.
  EXPECT_EQ(changed, c.palette_changed);
}

// Test names in GoogleTest may not contain spaces or punctuation, so the index stands in for the
// descriptive name, which PrintTo still shows on failure.
INSTANTIATE_TEST_SUITE_P(Table, ColourCommands, ::testing::ValuesIn(colour_cases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A colour change leaves the text of the lines alone, so the sequence numbers have to move for the
// lines to count as changed.
TEST(ColourCommands, EveryLineIsRedrawnAfterAColourChange) {
  auto t = testing::make_terminal(10, 3, true, colour_config());
  // Four lines on a screen of three rows push "a" into the scrollback.
  t.feed("a\r\nb\r\nc\r\nd");  // one line in the scrollback
  const std::uint64_t before = t->current_seqno();
  t.feed("\x1b]11;#ff0000\x07");
  const Screen& screen = t->active_screen();
  // Makes sure that the loop really reaches a scrollback line; without one the test would cover
  // just the visible rows.
  ASSERT_GT(screen.line_count(), screen.physical_rows());
  for (std::size_t i = 0; i < screen.line_count(); ++i) {
    EXPECT_GT(screen.line(i).seqno(), before) << "line " << i;
  }
}

// Two queries in one command must both be written, in order, and then flushed, so that a program
// waiting for the second answer is not left hanging.
TEST(ColourCommands, EveryQueryIsAnsweredAndFlushed) {
  auto t = testing::make_terminal(80, 24, true, colour_config());
  t.feed("\x1b]10;?;?\x07");
  const std::string both =
      osc_answer("10;rgb:ffff/ffff/ffff") + osc_answer("11;rgb:0000/0000/0000");
  EXPECT_EQ(t.answers->wait_for(both.size()), both);
  EXPECT_TRUE(t.answers->wait_for_flushed(both.size()));
}

}  // namespace
}  // namespace term
