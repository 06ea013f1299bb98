/*
 * Checks how text with escape sequences becomes one line of styled cells. Most tests hand bytes
 * and the caller's base attributes to status_text_cells, then compare cell text through text_of
 * and the attributes cell by cell. The last test feeds actions straight into a StatusTextSink
 * instead, and calls flush() before it reads line().
 */
#include "escape-parser/parser/status-text-sink.h"

#include <gtest/gtest.h>

namespace escape_parser {
namespace {

std::string text_of(const std::vector<cell::Cell>& cells) {
  std::string out;
  for (const cell::Cell& c : cells) out += c.str();
  return out;
}

// Sets both colours, so a reset that went to blank attributes instead of the caller's would fail
// the comparisons.
cell::CellAttributes base_attributes() {
  cell::CellAttributes base;
  base.set_foreground(cell::ColorSpec::palette(4));
  base.set_background(cell::ColorSpec::palette(7));
  return base;
}

TEST(StatusTextSink, SgrStylesTheTextAndTheFirstLineBreakEndsIt) {
  const cell::CellAttributes base = base_attributes();
  const auto cells = status_text_cells("a\x1b[1mb\nc", base);
  ASSERT_EQ(text_of(cells), "ab");
  EXPECT_EQ(cells[0].attrs(), base);
  cell::CellAttributes bold = base;
  bold.set_intensity(cell::Intensity::Bold);
  EXPECT_EQ(cells[1].attrs(), bold);

  // A carriage return ends the line just as the line feed above does.
  EXPECT_EQ(text_of(status_text_cells("one\rtwo", base)), "one");
}

TEST(StatusTextSink, DefaultColourMeansTheCallersColour) {
  const cell::CellAttributes base = base_attributes();
  // 31 first changes the foreground, so that 39 has something to undo.
  const auto cells = status_text_cells("x\x1b[31m\x1b[39;49my", base);
  ASSERT_EQ(text_of(cells), "xy");
  EXPECT_EQ(cells[1].attrs().foreground(), base.foreground());
  EXPECT_EQ(cells[1].attrs().background(), base.background());

  // The 0 must bring back the caller's attributes, not empty ones.
  const auto red = status_text_cells("\x1b[31;42mz\x1b[0mw", base);
  ASSERT_EQ(red.size(), 2u);
  EXPECT_EQ(red[0].attrs().foreground(), cell::ColorAttribute::from(cell::ColorSpec::palette(1)));
  EXPECT_EQ(red[0].attrs().background(), cell::ColorAttribute::from(cell::ColorSpec::palette(2)));
  EXPECT_EQ(red[1].attrs(), base);
}

TEST(StatusTextSink, EachSgrFieldReachesThePen) {
  const cell::CellAttributes base;
  // Nothing resets the pen between the letters, so attributes pile up: y still carries those of x.
  // The later checks therefore look at the one field that changed.
  const auto cells = status_text_cells(
      "\x1b[2;4;5;3;7;8;9;53mx\x1b[73my\x1b[58:5:3mz\x1b[11mw", base);
  ASSERT_EQ(text_of(cells), "xyzw");
  const cell::CellAttributes& a = cells[0].attrs();
  EXPECT_EQ(a.intensity(), cell::Intensity::Half);
  EXPECT_EQ(a.underline(), cell::Underline::Single);
  EXPECT_EQ(a.blink(), cell::Blink::Slow);
  EXPECT_TRUE(a.italic());
  EXPECT_TRUE(a.reverse());
  EXPECT_TRUE(a.invisible());
  EXPECT_TRUE(a.strikethrough());
  EXPECT_TRUE(a.overline());
  EXPECT_EQ(cells[1].attrs().vertical_align(), cell::VerticalAlign::SuperScript);
  EXPECT_EQ(cells[2].attrs().underline_color(), cell::ColorAttribute::from(cell::ColorSpec::palette(3)));
  // A font change does nothing here.
  EXPECT_EQ(cells[3].attrs(), cells[2].attrs());
}

TEST(StatusTextSink, OtherSequencesAreDropped) {
  const cell::CellAttributes base;
  // The literal is split after \x07 because c is a hex digit and would otherwise be read as part
  // of the escape.
  const auto cells = status_text_cells("a\x1b[2Jb\x1b]0;t\x07" "c\x1b(0d", base);
  EXPECT_EQ(text_of(cells), "abcd");
  for (const auto& c : cells) EXPECT_EQ(c.attrs(), base);
}

TEST(StatusTextSink, UnfinishedSequenceAtTheEndGivesTheTextBeforeIt) {
  // The digit 3 and the title belong to sequences that never end, so neither may show up as text.
  EXPECT_EQ(text_of(status_text_cells("ok\x1b[3", cell::CellAttributes())), "ok");
  EXPECT_EQ(text_of(status_text_cells("ok\x1b]0;title", cell::CellAttributes())), "ok");
}

TEST(StatusTextSink, GraphemesBecomeOneCellEach) {
  // e + combining acute, a wide character, an emoji with a modifier.
  const auto cells = status_text_cells("e\xCC\x81\xE4\xB8\xAD\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", {});
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].str(), "e\xCC\x81");
  // The wide character takes two columns but is still a single cell.
  EXPECT_EQ(cells[1].width(), 2u);
  EXPECT_EQ(cells[2].str(), "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
}

TEST(StatusTextSink, ActionsAfterTheLineBreakAreIgnored) {
  StatusTextSink sink{cell::CellAttributes()};
  sink.apply(Action::print('a'));
  sink.apply(Action::control(ControlCode::LineFeed));
  EXPECT_TRUE(sink.done());
  // Text can arrive as one character or as a string; after the line break both must be dropped,
  // and flush() must not bring them back.
  sink.apply(Action::print('b'));
  sink.apply(Action::print_string("cd"));
  sink.flush();
  EXPECT_EQ(text_of(sink.line()), "a");
}

}  // namespace
}  // namespace escape_parser
