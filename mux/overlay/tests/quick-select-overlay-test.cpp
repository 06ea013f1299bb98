// Quick select's view of the covered pane's lines: the status bar, the
// match highlights and the labels written over them, on both the painting
// and the fetching road.

#include "mux/overlay/quick-select-overlay.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mux/overlay/tests/line-pane.h"
#include "mux/overlay/tests/overlay-test-support.h"

namespace mux::overlay {
namespace {

using testing::describe_cells;
using testing::LinePane;
using testing::text_of;
using testing::text_row;

// The search callback only counts its calls, so each test puts the matches it wants into the
// overlay's state by hand. The options lambda reads the `options` member when called, which lets a
// test change options after the overlay exists. Keep `overlay` declared last: its initialiser uses
// `pane`, and its callbacks refer to the members above it.
class QuickSelectTest : public ::testing::Test {
 protected:
  // 80 columns, 24 rows, the screen's top at row 100: the bar is on row 123.
  QuickSelectTest() {
    pane->set_size(80, 24, 100);
    set_rows({});
  }

  // Rows 100 to 123, blank but for `texts`.
  void set_rows(const std::map<StableRowIndex, std::string>& texts) {
    std::vector<surface::Line> lines;
    for (StableRowIndex r = 100; r < 124; ++r) {
      const auto found = texts.find(r);
      lines.push_back(text_row(found == texts.end() ? "" : found->second));
    }
    pane->set_rows(100, std::move(lines));
  }
  // Tells the overlay that the pane's present size is already known. The overlay is built before
  // the constructor body sets the size, and a size change drops the matches and restarts the
  // search, so call this after sizing the pane and before drawing with matches filled in.
  void settle() {
    overlay.with_state([&](QuickSelectState& s) {
      s.last_cols = pane->get_dimensions().cols;
      s.last_viewport_rows = pane->get_dimensions().viewport_rows;
    });
  }
  // One row through the painting road.
  surface::Line painted(StableRowIndex row) {
    std::optional<surface::Line> out;
    // The line is copied inside the visit, so no pointer outlives the call. The visit must run
    // with at least one row, or there is nothing to return.
    overlay.with_lines_mut({row, row + 1}, [&](StableRowIndex, std::span<surface::Line*> lines) {
      out = *lines[0];
    });
    return *out;
  }
  surface::Line fetched(StableRowIndex row) {
    auto lines = overlay.get_lines({row, row + 1}).second;
    return lines.at(0);
  }

  std::shared_ptr<LinePane> pane = std::make_shared<LinePane>();
  OverlayLineOptions options;
  int searches_started = 0;
  QuickSelectOverlay overlay{pane, [this] { return options; },
                             [this](QuickSelectState&) { ++searches_started; }};
};

std::string bar_text(const std::string& typed, const std::string& action) {
  std::string text = "Select: " + typed + "  (type highlighted prefix to " + action +
                     ", uppercase pastes, ESC to cancel)";
  // Pads with blanks to the 80 columns but does not cut a longer text. With nothing typed and
  // "copy" the text has 76 characters, so four blanks follow.
  text.resize(std::max<std::size_t>(text.size(), 80), ' ');
  return text;
}

struct BarCase {
  const char* name;
  std::string typed;
  std::string action_label;
  // When empty, the bar is placed from the pane's physical top, 100 + 24 - 1 = 123; a value of 90
  // moves it to 113.
  std::optional<StableRowIndex> viewport_top;
  // True reads the row through painted(), false through fetched().
  bool visit;
  StableRowIndex row;
  std::string text;
};

TEST_F(QuickSelectTest, StatusBarOnTheBottomRowInReverseVideo) {
  const BarCase cases[] = {
      {"nothing typed, no label", "", "", {}, false, 123, bar_text("", "copy")},
      {"typed text and a label", "ab", "paste", {}, false, 123, bar_text("ab", "paste")},
      {"painting road", "q", "", {}, true, 123, bar_text("q", "copy")},
      {"scrolled viewport", "", "", 90, false, 113, bar_text("", "copy")},
  };
  cell::CellAttributes reversed;
  reversed.set_reverse(true);
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both possible bar rows hold output, so the bar has to replace text where it lands, and the
    // other row shows that it was written nowhere else.
    set_rows({{113, "output on 113"}, {123, "output on the bottom row"}});
    settle();
    overlay.with_state([&](QuickSelectState& s) {
      s.typed = c.typed;
      s.action_label = c.action_label;
      s.viewport_top = c.viewport_top;
      // Cleared so that the check below sees the row recorded by this case's draw and not one left
      // by the case before, which often has the same row.
      s.last_bar_row.reset();
    });
    const surface::Line bar = c.visit ? painted(c.row) : fetched(c.row);
    EXPECT_EQ(text_of(bar), c.text);
    EXPECT_EQ(bar.len(), c.text.size());
    EXPECT_EQ(bar.seqno(), 1u);
    for (const auto& cell : bar.visible_cells()) {
      ASSERT_EQ(cell.attrs(), reversed) << "column " << cell.cell_index();
    }
    EXPECT_EQ(overlay.with_state([](QuickSelectState& s) { return s.last_bar_row; }), c.row);
    // The row below the bar stays as it was.
    const StableRowIndex other = c.row == 123 ? 113 : 123;
    const char* other_text = c.row == 123 ? "output on 113" : "output on the bottom row";
    EXPECT_EQ(text_of(fetched(other)), other_text);
  }
}

struct LabelCase {
  const char* name;
  std::string text;  // row 110
  std::function<void(surface::Line&)> prepare;
  // Each is a label, its first column and the column after its last: {"ab", 10, 14} covers 10 to
  // 13, with the label on 10 and 11 and the match colours on 12 and 13.
  std::vector<QuickSelectMatch> matches;
  std::string typed;
  bool visit;
  std::string expected;  // describe_cells of columns 9 to 17
};

// The two cells get different attributes, so the expected text can tell whether each label
// character keeps the style of the cell it covers or takes that of the first one.
void italic_then_underlined(surface::Line& line) {
  line.cells_mut()[10].attrs_mut().set_italic(true);
  line.cells_mut()[11].attrs_mut().set_underline(cell::Underline::Single);
}

TEST_F(QuickSelectTest, MatchesHighlightedAndLabelled) {
  // In the expected texts p3/p0 marks a label and p2/p0 the rest of a match. A highlight stops at
  // the line's end, but a label may lengthen the line: "xy" at column 10 of an 11-cell line adds a
  // cell at 11. A label on column 11, the second half of 漢, leaves a plain blank at 10. Where {10,
  // 14} and {12, 16} overlap, the later one repaints columns 12 and 13.
  const LabelCase cases[] = {
      {"label over the first cells, each from its own cell",
       "0123456789WORDxyz", italic_then_underlined, {{"ab", 10, 14}}, "", false,
       "9 a{p3/p0 bold it} b{p3/p0 bold ul} R{p2/p0 bold} D{p2/p0 bold} x y z"},
      {"reversed cells shown plain", "~0123456789WORDxyz", {}, {{"ab", 10, 14}}, "", false,
       "9{d/d rev} a{p3/p0 bold} b{p3/p0 bold} R{p2/p0 bold} D{p2/p0 bold} x{d/d rev} "
       "y{d/d rev} z{d/d rev}"},
      {"label over double-width cells", "0123456789漢字xyz", {}, {{"ab", 10, 14}}, "", false,
       "9 a{p3/p0 bold} b{p3/p0 bold} 字{p2/p0 bold} x y z"},
      {"label on the second half of a wide cell", "0123456789漢字xyz", {}, {{"a", 11, 14}}, "",
       false, "9   a{p3/p0 bold} 字{p2/p0 bold} x y z"},
      {"match past a short line's end", "0123456789ab", {}, {{"xy", 10, 20}}, "", false,
       "9 x{p3/p0 bold} y{p3/p0 bold}"},
      {"label longer than the line", "0123456789a", {}, {{"xy", 10, 14}}, "", false,
       "9 x{p3/p0 bold} y{p3/p0 bold}"},
      {"later overlapping match wins", "0123456789WORDSxyz", {}, {{"ab", 10, 14}, {"c", 12, 16}},
       "", false, "9 a{p3/p0 bold} b{p3/p0 bold} c{p3/p0 bold} D{p2/p0 bold} S{p2/p0 bold} "
       "x{p2/p0 bold} y"},
      {"painting skips labels not starting with the typed text", "0123456789ba ab xyz", {},
       {{"ba", 10, 12}, {"ab", 13, 15}}, "a", true, "9 b a   a{p3/p0 bold} b{p3/p0 bold}   x"},
      {"fetching decorates every label", "0123456789ba ab xyz", {},
       {{"ba", 10, 12}, {"ab", 13, 15}}, "a", false,
       "9 b{p3/p0 bold} a{p3/p0 bold}   a{p3/p0 bold} b{p3/p0 bold}   x"},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_rows({{110, c.text}});
    if (c.prepare) c.prepare(pane->row(110));
    settle();
    // The matches go in after settle(), since a size change noticed while drawing would empty
    // results_by_row.
    overlay.with_state([&](QuickSelectState& s) {
      s.results_by_row = {{110, c.matches}};
      s.typed = c.typed;
    });
    const surface::Line line = c.visit ? painted(110) : fetched(110);
    EXPECT_EQ(describe_cells(line, 9, 17), c.expected);
    EXPECT_EQ(line.seqno(), 1u);
  }
}

TEST_F(QuickSelectTest, PaletteOptionsGiveTheColours) {
  using escape_parser::AnsiColor;
  options.palette.quick_select_label_fg = config::ColorSpec::ansi(AnsiColor::Maroon);
  options.palette.quick_select_label_bg =
      config::ColorSpec::rgba(config::RgbaColor{color::SrgbaTuple{0.0f, 1.0f, 0.0f, 1.0f}});
  options.palette.quick_select_match_fg = config::ColorSpec::ansi(AnsiColor::Navy);
  // A default ColorSpec leaves the match background at the default colour, which shows as the "d"
  // in p4/d.
  options.palette.quick_select_match_bg = config::ColorSpec();
  set_rows({{110, "0123456789WORDxyz"}});
  settle();
  overlay.with_state([](QuickSelectState& s) { s.results_by_row = {{110, {{"a", 10, 12}}}}; });
  EXPECT_EQ(describe_cells(fetched(110), 9, 13), "9 a{p1/t#00ff00 bold} O{p4/d bold} R");
}

TEST_F(QuickSelectTest, ResizeRestartsTheSearchBeforeDecorating) {
  set_rows({{110, "0123456789WORDxyz"}, {112, "WORD"}});
  settle();
  overlay.with_state([](QuickSelectState& s) {
    // Two rows have matches but only row 110 is fetched after the resize, so the dirty rows can
    // show one already handed out and one still waiting.
    s.results_by_row = {{110, {{"a", 10, 14}}}, {112, {{"b", 0, 4}}}};
  });
  EXPECT_EQ(describe_cells(fetched(110), 10, 11), "a{p3/p0 bold}");
  EXPECT_EQ(searches_started, 0);

  pane->set_size(100, 24, 100);
  // This fetch is what notices the new width. The old matches are dropped before the row is
  // decorated, so the plain "W" comes back in the same call.
  EXPECT_EQ(describe_cells(fetched(110), 10, 11), "W");
  EXPECT_EQ(searches_started, 1);
  overlay.with_state([](QuickSelectState& s) {
    // The counting callback adds no matches, so the map stays empty after the restart.
    EXPECT_TRUE(s.results_by_row.empty());
    EXPECT_EQ(s.last_cols, 100u);
    // Row 110 was handed out again; row 112 still needs its repaint.
    EXPECT_EQ(s.dirty_rows.ranges(), (std::vector<RangeSet::Range>{{112, 113}}));
  });
}

TEST_F(QuickSelectTest, RemoveStylingShowsPlainTextUnderTheHighlights) {
  cell::CellAttributes styled;
  styled.set_foreground(cell::ColorAttribute::palette(1))
      .set_background(cell::ColorAttribute::true_color_with_default_fallback(
          color::SrgbaTuple{0.0f, 0.0f, 1.0f, 1.0f}))
      .set_underline(cell::Underline::Double)
      .set_hyperlink(std::make_shared<cell::Hyperlink>(cell::Hyperlink::new_implicit("h")));
  std::vector<surface::Line> lines;
  for (StableRowIndex r = 100; r < 124; ++r) {
    lines.push_back(surface::Line::from_text("me@host:~$ ls", styled, 1));
  }
  pane->set_rows(100, std::move(lines));
  auto drawn = std::make_shared<int>(0);
  // Row 110 has a match and row 111 has none. Giving both the same data shows that removing the
  // styling alone is enough to detach a row from it.
  pane->row(110).set_appdata(drawn);
  pane->row(111).set_appdata(drawn);
  settle();
  options.quick_select_remove_styling = true;
  overlay.with_state([](QuickSelectState& s) { s.results_by_row = {{110, {{"a", 11, 13}}}}; });

  overlay.with_lines_mut({110, 112}, [&](StableRowIndex, std::span<surface::Line*> rows) {
    // In "me@host:~$ ls" the match covers columns 11 and 12, so the label replaces "l" and "s"
    // takes the match colours. Colours, underline and link are gone from the other cells.
    EXPECT_EQ(describe_cells(*rows[0], 8, 13), "~ $   a{p3/p0 bold} s{p2/p0 bold}");
    EXPECT_EQ(describe_cells(*rows[1], 8, 13), "~ $   l s");
    // Both rows changed, so neither is drawn from the covered pane's data.
    EXPECT_EQ(rows[0]->get_appdata(), nullptr);
    EXPECT_EQ(rows[1]->get_appdata(), nullptr);
  });
  // The covered pane keeps its styling and its drawn data.
  EXPECT_EQ(describe_cells(pane->row(110), 12, 13), "s{p1/t#0000ff ul link}");
  // LinePane hands out its own lines, so had the overlay edited them in place, the change would
  // show here.
  EXPECT_EQ(pane->row(110).get_appdata(), drawn);
  // Fetching gives the same plain text.
  EXPECT_EQ(describe_cells(fetched(111), 8, 13), "~ $   l s");
}

TEST_F(QuickSelectTest, PaintingLeavesTheCoveredPaneAlone) {
  set_rows({{110, "0123456789WORDxyz"}, {111, "plain"}});
  auto drawn = std::make_shared<int>(0);
  pane->row(110).set_appdata(drawn);
  pane->row(111).set_appdata(drawn);
  settle();
  overlay.with_state([](QuickSelectState& s) {
    s.results_by_row = {{110, {{"a", 10, 14}}}};
    s.dirty_rows.add_range(105, 115);
  });
  overlay.with_lines_mut({110, 112}, [&](StableRowIndex first, std::span<surface::Line*> rows) {
    EXPECT_EQ(first, 110);
    EXPECT_EQ(describe_cells(*rows[0], 10, 11), "a{p3/p0 bold}");
    EXPECT_EQ(rows[0]->get_appdata(), nullptr);
    // A row without a match keeps its data when styling is not removed, unlike the decorated row
    // above.
    EXPECT_EQ(rows[1]->get_appdata(), drawn);
    // Overwrites all five cells of "plain" through the visitor's pointer. The covered pane must
    // still read "plain" afterwards, so even an undecorated row has to be handed out as a copy.
    rows[1]->fill_range(0, 5, cell::Cell(U'X', {}), 9);
  });
  EXPECT_EQ(describe_cells(pane->row(110), 10, 11), "W");
  EXPECT_EQ(text_of(pane->row(111)), "plain");
  // Painting 110 and 111 takes just those rows out of the dirty range 105 to 114 and splits it in
  // two.
  EXPECT_EQ(overlay.with_state([](QuickSelectState& s) { return s.dirty_rows.ranges(); }),
            (std::vector<RangeSet::Range>{{105, 110}, {112, 115}}));
}

}  // namespace
}  // namespace mux::overlay
