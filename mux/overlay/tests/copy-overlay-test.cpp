// Copy mode's view of the delegate's lines: the search status line, the
// match colours, and the search restarts when the delegate changes.

#include "mux/overlay/copy-overlay.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mux/overlay/tests/line-pane.h"
#include "mux/overlay/tests/overlay-test-support.h"

namespace mux::overlay {
namespace {

using testing::colors_of;
using testing::LinePane;
using testing::text_of;
using testing::text_row;

// Checks copy mode's decoration against a pane whose rows, size and sequence number the tests set
// by hand. A typical test fills the pane, calls `settle` so that the next query won't restart the
// search, seeds the overlay's state with results and then compares the lines it gets back. The
// search starter only counts its calls and delivers no results, so after a restart the result map
// stays empty until a test seeds it again. Tables of cases share one fixture, so each case has to
// set again the state it depends on.
class CopyOverlayTest : public ::testing::Test {
 protected:
  // The viewport covers rows 100 to 104, which puts the status line on row 104 unless a test sets
  // `viewport_top`.
  CopyOverlayTest() { pane->set_size(40, 5, 100); }

  void set_rows(StableRowIndex first, const std::vector<std::string>& texts) {
    std::vector<surface::Line> lines;
    for (const auto& t : texts) lines.push_back(text_row(t));
    pane->set_rows(first, std::move(lines));
  }
  // The overlay has seen the pane as it is, so the next query restarts nothing.
  void settle() {
    // A higher sequence number or a different size would make `prepare` call `update_search` and
    // discard the seeded results, so these three values must match the pane before the query under
    // test.
    overlay.with_state([&](CopyOverlayState& s) {
      s.last_seqno = pane->current_seqno();
      s.last_cols = pane->get_dimensions().cols;
      s.last_viewport_rows = pane->get_dimensions().viewport_rows;
    });
  }

  // `pane` is declared before `overlay` because members are initialised in this order and the
  // overlay's initialiser copies the pointer.
  std::shared_ptr<LinePane> pane = std::make_shared<LinePane>();
  OverlayLineOptions options;
  int searches_started = 0;
  // The lambda reads `options` when called, so a test can change the palette between two queries
  // on the same overlay.
  CopyOverlay overlay{pane, [this] { return options; },
                      [this](CopyOverlayState&) { ++searches_started; }};
};

// One letter per column: '.' a plain cell, 'r' a reversed one, 'A' and 'I'
// the active and inactive highlight with the colours left unset.
std::string highlight_map(surface::Line line) {
  // The line is taken by value since `cells_mut` needs a line it may change; the caller's line is
  // left alone.
  std::string out;
  for (const auto& c : line.cells_mut()) {
    const std::string colors = colors_of(c.attrs());
    // The strings put foreground before background. "p0/p11" and "p0/p13" are the palette indexes
    // `decorate` falls back on for the current match and for the others.
    if (colors == "d/d") out += '.';
    else if (colors == "d/d rev") out += 'r';
    else if (colors == "p0/p11") out += 'A';
    else if (colors == "p0/p13") out += 'I';
    else out += '?';
  }
  return out;
}

// One setup of the search state with the status line it should give. An empty `row` means that no
// row may show a status line, and `text` is then not read.
struct StatusCase {
  const char* name;
  std::string pattern;
  bool editing;
  Pattern::Kind kind;
  std::size_t count;
  std::optional<std::size_t> pos;
  std::optional<std::size_t> rows_left;
  std::optional<StableRowIndex> viewport_top;
  bool visit;                        // through with_lines_mut
  std::optional<StableRowIndex> row;  // where the status line shows
  const char* text;
};

TEST_F(CopyOverlayTest, StatusLineOnTheBottomRowOfTheViewport) {
  using K = Pattern::Kind;
  // Position 1 of 4 must read "2/4", and no position reads "0/4". The scrolled case starts at row
  // 98, so its status line falls on 98 + 5 - 1 = 102. Two cases share a running search with 250
  // rows left, and only the one that goes through the visit may mention it.
  const StatusCase cases[] = {
      {"counts from one", "abc", false, K::CaseInSensitiveString, 4, 1, {}, {}, false, 104,
       "Search: abc (2/4 matches. ignore-case)"},
      {"no current result", "abc", false, K::CaseInSensitiveString, 4, {}, {}, {}, false, 104,
       "Search: abc (0/4 matches. ignore-case)"},
      {"editing an empty pattern", "", true, K::Regex, 0, {}, {}, {}, false, 104,
       "Search:  (0/0 matches. regex)"},
      {"visit shows the running search", "a.c", false, K::CaseSmartString, 2, 0, 250, {}, true,
       104, "Search: a.c (1/2 matches. smart-case searching 250 lines)"},
      {"visit after the search", "a", false, K::CaseSensitiveString, 2, 0, {}, {}, true, 104,
       "Search: a (1/2 matches. case-sensitive)"},
      {"fetch hides the running search", "a.c", false, K::CaseSmartString, 2, 0, 250, {}, false,
       104, "Search: a.c (1/2 matches. smart-case)"},
      {"scrolled viewport", "x", false, K::CaseSensitiveString, 0, {}, {}, 98, false, 102,
       "Search: x (0/0 matches. case-sensitive)"},
      {"nothing to show", "", false, K::CaseSensitiveString, 0, {}, {}, {}, false, {}, nullptr},
  };
  // Nine rows from 96 to 104, so the query covers the whole viewport as well as rows above it.
  const std::vector<std::string> texts = {"r96",  "r97",  "r98",  "r99", "r100",
                                          "r101", "r102", "r103", "r104 a long line of output"};
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_rows(96, texts);
    settle();
    overlay.with_state([&](CopyOverlayState& s) {
      s.pattern = c.pattern;
      s.editing_pattern = c.editing;
      s.pattern_kind = c.kind;
      s.result_count = c.count;
      s.result_pos = c.pos;
      s.rows_left_to_search = c.rows_left;
      s.viewport_top = c.viewport_top;
      // Cleared so that a row left by the previous case can't pass the check at the end; the last
      // case expects it to stay empty.
      s.last_status_row.reset();
    });
    std::vector<surface::Line> lines;
    if (c.visit) {
      overlay.with_lines_mut({96, 105}, [&](StableRowIndex first, std::span<surface::Line*> ls) {
        EXPECT_EQ(first, 96);
        // The lines are copied out here because the pointers are valid only during the visit.
        for (auto* l : ls) lines.push_back(*l);
      });
    } else {
      lines = overlay.get_lines({96, 105}).second;
    }
    ASSERT_EQ(lines.size(), texts.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const StableRowIndex row = 96 + static_cast<StableRowIndex>(i);
      if (c.row && row == *c.row) {
        // Blanks across the pane's width, then the text.
        std::string expected = c.text;
        // The 38-character "2/4" text is padded with two blanks to 40. The 57-character text of
        // the running search is longer than the pane is wide and is expected whole.
        expected.resize(std::max<std::size_t>(expected.size(), 40), ' ');
        EXPECT_EQ(text_of(lines[i]), expected);
        // `decorate` passes the line's own sequence number to its writes, so the number must be
        // the one the row started with.
        EXPECT_EQ(lines[i].seqno(), 1u);
        for (const auto& cell : lines[i].visible_cells()) {
          EXPECT_EQ(cell.attrs(), cell::CellAttributes{}) << "column " << cell.cell_index();
        }
      } else {
        EXPECT_EQ(text_of(lines[i]), texts[i]) << "row " << row;
      }
    }
    // `decorate` stores this row only when it draws the status line, so it must equal the expected
    // row or stay empty.
    EXPECT_EQ(overlay.with_state([](CopyOverlayState& s) { return s.last_status_row; }), c.row);
  }
}

// Rows with seeded ranges and the letters expected for each. A range's third number is its result
// number, which is compared with `pos` to choose between 'A' and 'I'.
struct HighlightCase {
  const char* name;
  std::vector<std::string> rows;  // from row 10
  std::map<StableRowIndex, std::vector<CopyMatchRange>> results;
  std::optional<std::size_t> pos;
  std::vector<std::string> expected;  // highlight_map of each row
};

TEST_F(CopyOverlayTest, MatchesTakeTheHighlightColours) {
  // With position 1 on "foo bar foo", the range {8, 11, 1} is current and {0, 3, 0} is not. In the
  // wrap case result 0 has a range on both rows, so both parts turn active while result 1 stays
  // inactive. The two wide characters fill columns 1 to 4, and each of these columns must take the
  // colour.
  const HighlightCase cases[] = {
      {"current and other match", {"foo bar foo"}, {{10, {{0, 3, 0}, {8, 11, 1}}}}, 1,
       {"III.....AAA"}},
      {"no current match", {"foo bar foo"}, {{10, {{0, 3, 0}, {8, 11, 1}}}}, {},
       {"III.....III"}},
      {"match past a short line's end", {"ab"}, {{10, {{0, 5, 0}}}}, 0, {"AA"}},
      {"match wholly past the end", {"ab"}, {{10, {{4, 6, 0}}}}, 0, {".."}},
      {"wide characters cover both columns", {"a漢字b"}, {{10, {{1, 5, 0}}}}, 0, {".AAAA."}},
      {"reversed cell shown unreversed", {"~xyz"}, {{10, {{1, 2, 0}}}}, 0, {"rAr"}},
      {"match across a wrap",
       {"hello wor+", "ld again"},
       {{10, {{6, 9, 0}}}, {11, {{0, 2, 0}, {3, 8, 1}}}},
       0,
       {"......AAA", "AA.IIIII"}},
      {"rows without results untouched", {"abc", "abc"}, {{11, {{0, 1, 0}}}}, 0, {"...", "A.."}},
  };
  for (const HighlightCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_rows(10, c.rows);
    settle();
    overlay.with_state([&](CopyOverlayState& s) {
      // Replacing the whole map also removes the ranges of the case before.
      s.results_by_row = {c.results.begin(), c.results.end()};
      s.result_pos = c.pos;
    });
    // The pattern is still empty and the status row is far below these rows, so no status line can
    // cover a match.
    auto [first, lines] = overlay.get_lines({10, 10 + static_cast<StableRowIndex>(c.rows.size())});
    EXPECT_EQ(first, 10);
    ASSERT_EQ(lines.size(), c.expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(highlight_map(lines[i]), c.expected[i]) << "row " << 10 + i;
      EXPECT_EQ(lines[i].seqno(), 1u);
      // Highlighting may change attributes only, so the text must equal that of a freshly built
      // row.
      EXPECT_EQ(text_of(lines[i]), text_of(text_row(c.rows[i])));
    }
  }
}

// A palette and a starting style with the colours expected on one matched cell. `record_left`
// checks whether the cell's separate attribute record survives the recolouring.
struct PaletteCase {
  const char* name;
  config::Palette palette;
  cell::CellAttributes before;
  bool current;
  const char* colors;  // colors_of the matched cell
  bool record_left;    // whether the cell still holds rare attributes
};

// Builds attributes with a blue true-colour background and, if asked, a hyperlink, which gives the
// cell a reason to keep its record after the colour is gone.
cell::CellAttributes true_color_cell(bool linked) {
  cell::CellAttributes a;
  a.set_background(cell::ColorAttribute::true_color_with_default_fallback(
      color::SrgbaTuple{0.0f, 0.0f, 1.0f, 1.0f}));
  if (linked) a.set_hyperlink(std::make_shared<cell::Hyperlink>(cell::Hyperlink::new_implicit("x")));
  return a;
}

TEST_F(CopyOverlayTest, PaletteOptionsGiveTheMatchColours) {
  using escape_parser::AnsiColor;
  // The four options get different colours, so a swapped foreground and background or active and
  // inactive pair would show in the result.
  config::Palette named;
  named.copy_mode_active_highlight_fg = config::ColorSpec::ansi(AnsiColor::Maroon);
  named.copy_mode_active_highlight_bg = config::ColorSpec::ansi(AnsiColor::Navy);
  named.copy_mode_inactive_highlight_fg = config::ColorSpec::ansi(AnsiColor::Teal);
  named.copy_mode_inactive_highlight_bg = config::ColorSpec::ansi(AnsiColor::White);
  // Only the background is set; the foreground must still fall back to index 0, which gives
  // "p0/t#ff0000".
  config::Palette fixed;
  fixed.copy_mode_active_highlight_bg =
      config::ColorSpec::rgba(config::RgbaColor{color::SrgbaTuple{1.0f, 0.0f, 0.0f, 1.0f}});
  config::Palette defaults;
  // These options are set, but to the default colour. They must give "d/d" and not the "p0/p11" of
  // unset options.
  defaults.copy_mode_active_highlight_fg = config::ColorSpec();
  defaults.copy_mode_active_highlight_bg = config::ColorSpec();

  const PaletteCase cases[] = {
      {"unset, current", {}, {}, true, "p0/p11", false},
      {"unset, other", {}, {}, false, "p0/p13", false},
      {"named colours, current", named, {}, true, "p1/p4", false},
      {"named colours, other", named, {}, false, "p6/p15", false},
      {"fixed colour", fixed, {}, true, "p0/t#ff0000", true},
      {"default colour frees the record", defaults, true_color_cell(false), true, "d/d", false},
      {"default colour keeps a link", defaults, true_color_cell(true), true, "d/d link", true},
  };
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(c.name);
    options.palette = c.palette;
    pane->set_rows(10, {surface::Line::from_text("abc", c.before, 1)});
    settle();
    overlay.with_state([&](CopyOverlayState& s) {
      // The match covers column 1 only and has result number 4, so position 4 makes it current and
      // an empty position doesn't.
      s.results_by_row = {{10, {{1, 2, 4}}}};
      s.result_pos = c.current ? std::optional<std::size_t>(4) : std::nullopt;
    });
    auto lines = overlay.get_lines({10, 11}).second;
    ASSERT_EQ(lines.size(), 1u);
    const auto cell = lines[0].get_cell(1);
    ASSERT_TRUE(cell);
    EXPECT_EQ(colors_of(cell->attrs()), c.colors);
    EXPECT_EQ(cell->attrs().fat() != nullptr, c.record_left);
    // Column 0 lies just before the range and must keep its starting colours.
    EXPECT_EQ(colors_of(lines[0].get_cell(0)->attrs()), colors_of(c.before));
  }
}

TEST_F(CopyOverlayTest, VisitHandsOutDecoratedCopies) {
  set_rows(10, {"one", "two", "three"});
  auto drawn = std::make_shared<int>(0);
  // The three rows hold the same stored pointer, so a row whose drawing data was cleared can be
  // told from one that kept it.
  for (StableRowIndex r = 10; r < 13; ++r) pane->row(r).set_appdata(drawn);
  settle();
  overlay.with_state([](CopyOverlayState& s) {
    s.results_by_row = {{11, {{0, 3, 0}}}};
    s.result_pos = 0;
    // Rows 10 and 12 have no match but are marked as well, to show that handing out a row is
    // enough to unmark it.
    s.dirty_rows.add_range(10, 13);
  });

  int calls = 0;
  overlay.with_lines_mut({10, 13}, [&](StableRowIndex first, std::span<surface::Line*> lines) {
    ++calls;
    EXPECT_EQ(first, 10);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(highlight_map(*lines[1]), "AAA");
    // A recoloured row is drawn anew; the others keep what was drawn.
    EXPECT_EQ(lines[0]->get_appdata(), drawn);
    EXPECT_EQ(lines[1]->get_appdata(), nullptr);
    // Writes into the undecorated copy; row 10 of the pane must still read "one" afterwards.
    lines[0]->fill_range(0, 3, cell::Cell(U'X', {}), 9);
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(text_of(pane->row(10)), "one");
  EXPECT_EQ(highlight_map(pane->row(11)), "...");
  EXPECT_EQ(pane->row(11).get_appdata(), drawn);
  // The rows handed out are no longer waiting for a repaint.
  EXPECT_TRUE(overlay.with_state([](CopyOverlayState& s) { return s.dirty_rows.empty(); }));
}

TEST_F(CopyOverlayTest, ChangedDelegateRestartsTheSearch) {
  set_rows(10, {"abc abc", "abc"});
  settle();
  // Seeds three results on two rows and empties the dirty set, so that marks found later come from
  // the restart alone.
  const auto seed = [&](const std::string& pattern) {
    overlay.with_state([&](CopyOverlayState& s) {
      s.pattern = pattern;
      s.results_by_row = {{10, {{0, 3, 0}, {4, 7, 1}}}, {11, {{0, 3, 2}}}};
      s.result_count = 3;
      s.result_pos = 2;
      s.dirty_rows = {};
    });
  };

  // New output: the old results go, their rows are marked, a search starts.
  seed("abc");
  // The number is now above the one `settle` recorded, which is what makes the next query restart
  // the search.
  pane->set_seqno(5);
  // Only row 10 is asked for. The restart marks rows 10 and 11, and handing out row 10 leaves {11,
  // 12}, whose end is not included.
  auto lines = overlay.get_lines({10, 11}).second;
  EXPECT_EQ(highlight_map(lines[0]), ".......");
  EXPECT_EQ(searches_started, 1);
  overlay.with_state([](CopyOverlayState& s) {
    EXPECT_TRUE(s.results_by_row.empty());
    EXPECT_EQ(s.result_count, 0u);
    EXPECT_EQ(s.result_pos, std::nullopt);
    EXPECT_EQ(s.last_seqno, 5u);
    // Row 10 was handed out; row 11 waits for its repaint.
    EXPECT_EQ(s.dirty_rows.ranges(), (std::vector<RangeSet::Range>{{11, 12}}));
  });

  // Same output again: nothing restarts.
  seed("abc");
  // The restart recorded 5 and the pane is still at 5, so the comparison for a higher number fails
  // and the seeded results stay.
  overlay.get_lines({10, 12});
  EXPECT_EQ(searches_started, 1);

  // A resize restarts the search and keeps the current result.
  pane->set_size(60, 10, 100);
  overlay.get_lines({10, 12});
  EXPECT_EQ(searches_started, 2);
  overlay.with_state([](CopyOverlayState& s) {
    // The position outlives the results here: `update_search` clears it and `prepare` puts it back
    // after a size change.
    EXPECT_EQ(s.result_pos, 2u);
    EXPECT_EQ(s.last_cols, 60u);
    EXPECT_EQ(s.last_viewport_rows, 10u);
  });

  // An empty pattern clears the results but starts no search.
  seed("");
  pane->set_seqno(6);
  overlay.get_lines({10, 12});
  // The new sequence number does trigger `update_search`, but the empty pattern keeps it from
  // calling the starter, so the count stays at 2.
  EXPECT_EQ(searches_started, 2);
  EXPECT_TRUE(overlay.with_state([](CopyOverlayState& s) { return s.results_by_row.empty(); }));
}

TEST_F(CopyOverlayTest, TitleNamesTheDelegate) {
  // The part after the prefix is the title that the test pane reports.
  EXPECT_EQ(overlay.get_title(), "Copy mode: vim notes.txt");
}

}  // namespace
}  // namespace mux::overlay
