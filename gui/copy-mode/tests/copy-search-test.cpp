// Copy mode's search: batches of 1000 rows from the bottom upwards, match
// numbering from the bottom, the typing delay, results of older runs
// dropped, the saved pattern of a tab, and the errors of the overlay.

#include <gtest/gtest.h>

#include <set>

#include <fmt/format.h>

#include "gui/copy-mode/copy-overlay-pane.h"
#include "gui/copy-mode/saved-patterns.h"
#include "gui/overlay-host/tests/overlay-fixture.h"

namespace gui::copy_mode {
namespace {

using config::CopyModeAssignment;
using Op = CopyModeAssignment::Kind;
using overlay_host::testing::RecordingHost;
using overlay_host::testing::SearchablePane;

// 2500 numbered rows with "needle" on rows 10, 1200 and 2400 of the text.
std::shared_ptr<SearchablePane> long_pane() {
  // With 2500 rows, more than two batches of 1000, a full search needs three requests, and the
  // needles lie far enough apart that each batch finds one of them.
  auto pane = SearchablePane::create(10, 40);
  std::string text;
  for (int i = 0; i < 2500; ++i) {
    text += (i == 10 || i == 1200 || i == 2400) ? fmt::format("row {} needle\r\n", i)
                                                : fmt::format("row {}\r\n", i);
  }
  pane->feed(text);
  return pane;
}

// A non-empty text makes create() start a search at once. With `editing` the overlay begins with
// the pattern being edited, otherwise in copy mode proper.
CopyModeParams search_for(std::string text, bool editing = false) {
  return {{mux::Pattern::Kind::CaseSensitiveString, std::move(text)}, editing};
}

// Reads the last row of the viewport through the overlay, which draws the search bar there. With
// physical_top 100 and 10 viewport rows that is row 109, asked for as the half-open range 109 to
// 110.
std::string bar_text(const CopyOverlayPane& overlay, const mux::Pane& pane) {
  const auto dims = pane.get_dimensions();
  const auto row = dims.physical_top + static_cast<mux::StableRowIndex>(dims.viewport_rows) - 1;
  auto [first, lines] = overlay.get_lines({row, row + 1});
  return lines.empty() ? std::string() : std::string(lines.front().as_str().view());
}

TEST(CopySearchTest, SearchesTheScrollbackInBatchesFromTheBottom) {
  auto pane = long_pane();
  auto host = std::make_shared<RecordingHost>();
  // Patterns are saved per tab and outlive the overlay, so each test uses tab ids of its own, here
  // 11. The search advances through tasks posted to the host, and its results are complete only
  // after run_posted().
  auto overlay = *CopyOverlayPane::create(pane, 11, std::nullopt, host, search_for("needle"));
  host->run_posted();

  const auto dims = pane->get_dimensions();
  // One past the last row. If scrollback_top is 0 and there are 2501 rows, the batches are 1501 to
  // 2501, 501 to 1501 and 0 to 501.
  const mux::StableRowIndex end =
      dims.scrollback_top + static_cast<mux::StableRowIndex>(dims.scrollback_rows);
  ASSERT_EQ(host->searches.size(), 3u);
  EXPECT_EQ(host->searches[0].rows.start, end - 1000);
  EXPECT_EQ(host->searches[0].rows.end, end);
  EXPECT_EQ(host->searches[1].rows.start, end - 2000);
  EXPECT_EQ(host->searches[1].rows.end, end - 1000);
  // The last batch stops at the top of the scrollback and so may be shorter than 1000 rows.
  EXPECT_EQ(host->searches[2].rows.start, dims.scrollback_top);
  EXPECT_EQ(host->searches[2].rows.end, end - 2000);

  const CopyModeState state = overlay->mode_state();
  ASSERT_EQ(state.results.size(), 3u);
  // Numbered from the bottom: the first match is the one on text row 2400.
  EXPECT_GT(state.results[0].start_y, state.results[1].start_y);
  EXPECT_GT(state.results[1].start_y, state.results[2].start_y);
  // result_pos counts from 0, while the bar shows the same match as 1 of 3.
  EXPECT_EQ(overlay->line_state().result_pos, std::optional<std::size_t>(0));
  // No value here means that the search has finished; it does not mean that zero rows were
  // searched.
  EXPECT_FALSE(overlay->line_state().rows_left_to_search.has_value());
  EXPECT_EQ(overlay->selection_text(), "needle");
  EXPECT_NE(bar_text(*overlay, *pane).find("Search: needle (1/3 matches. case-sensitive)"),
            std::string::npos)
      << bar_text(*overlay, *pane);

  // From the bottom-most match down wraps to the top-most one, and back.
  overlay->perform_assignment({config::KeyAssignment::Kind::CopyMode, CopyModeAssignment(Op::NextMatch)});
  // Since numbering runs upwards, moving down lowers the index, and from 0 it wraps to the last
  // one, 2.
  EXPECT_EQ(overlay->line_state().result_pos, std::optional<std::size_t>(2));
  EXPECT_EQ(overlay->mode_state().cursor.y, state.results[2].end_y);
  overlay->perform_assignment({config::KeyAssignment::Kind::CopyMode, CopyModeAssignment(Op::PriorMatch)});
  EXPECT_EQ(overlay->line_state().result_pos, std::optional<std::size_t>(0));
}

TEST(CopySearchTest, OutputDuringASearchGivesTheResultsOfAFreshSearch) {
  auto pane = long_pane();
  auto host = std::make_shared<RecordingHost>();
  auto overlay = *CopyOverlayPane::create(pane, 12, std::nullopt, host, search_for("needle"));
  // The first batch arrives and asks for the next; then the pane prints
  // and a paint restarts the search while the older batches are on the way.
  auto first = std::move(host->posted.front());
  // Just this one task is run by hand, so the rest of the first search is still pending when the
  // pane prints. run_posted() would finish that search first.
  host->posted.pop_front();
  first();
  pane->feed("row 2500\r\n");
  // Read after the feed, because the new output can move physical_top. The get_lines() call below
  // is made for its side effect, the restart, and its result is dropped.
  const auto dims = pane->get_dimensions();
  (void)overlay->get_lines({dims.physical_top, dims.physical_top + 1});
  // Delivers what is left of the old run together with the batches of the new one.
  host->run_posted();

  const CopyModeState state = overlay->mode_state();
  // A match taken from both runs would appear twice in the results but once in this set, so the
  // two sizes would differ.
  std::set<std::pair<mux::StableRowIndex, std::size_t>> distinct;
  for (const auto& r : state.results) distinct.insert({r.start_y, r.start_x});
  EXPECT_EQ(state.results.size(), 3u);
  EXPECT_EQ(distinct.size(), state.results.size());
  EXPECT_EQ(overlay->line_state().result_count, 3u);
}

TEST(CopySearchTest, TypingStartsOneSearchAfterTheDelay) {
  auto pane = long_pane();
  auto host = std::make_shared<RecordingHost>();
  // An empty pattern starts no search, so the searches counted later come from the typing alone.
  auto overlay = *CopyOverlayPane::create(pane, 13, std::nullopt, host, search_for("", true));
  host->run_posted();
  ASSERT_TRUE(host->searches.empty());
  for (char32_t c : std::u32string(U"need")) {
    ASSERT_TRUE(overlay->key_down(input_types::KeyCode::Char(c), input_types::Modifiers::NONE));
  }
  ASSERT_TRUE(overlay->key_down(input_types::KeyCode::Char(input_types::KeyCode::kBackspace),
                                input_types::Modifiers::NONE));
  // The pattern follows each key immediately; only the search waits.
  EXPECT_EQ(overlay->get_params().pattern.text, "nee");
  // Four letters and the backspace make five keys, and each of them asks for a delay.
  EXPECT_EQ(host->delays, std::vector<std::chrono::milliseconds>(5, kTypingDelay));
  EXPECT_TRUE(host->searches.empty()) << "a search started before the delay";
  host->run_delayed();
  // Five delays were requested, yet one search runs: 3 batches, where a search for each key would
  // give 15.
  ASSERT_EQ(host->searches.size(), 3u) << "one search of three batches";
  EXPECT_EQ(host->searches[0].pattern.text, "nee");
  EXPECT_EQ(overlay->mode_state().results.size(), 3u);
}

// Text written to the overlay goes into the pattern as a paste does, also in
// copy mode proper, and starts a search after the delay.
TEST(CopySearchTest, WrittenTextGoesIntoThePatternLikeAPaste) {
  for (const bool editing : {true, false}) {
    SCOPED_TRACE(editing ? "editing the pattern" : "copy mode");
    auto pane = long_pane();
    auto host = std::make_shared<RecordingHost>();
    // Each pass gets its own tab, so a pattern saved in the first cannot reach the second.
    auto overlay = *CopyOverlayPane::create(pane, editing ? 19 : 20, std::nullopt, host, search_for("ne", editing));
    // Lets the search for "ne" finish before anything is written.
    host->run_posted();
    host->run_delayed();
    // Both ways of writing append to the pattern: "ne", then "need", then "needle".
    ASSERT_TRUE(overlay->write_input("ed").has_value());
    ASSERT_TRUE(overlay->send_paste("le").has_value());
    EXPECT_EQ(overlay->get_params().pattern.text, "needle");
    // Forgets the searches for "ne", so that the checks below see only what the delay starts.
    host->searches.clear();
    host->run_delayed();
    ASSERT_FALSE(host->searches.empty()) << "no search after the write";
    EXPECT_EQ(host->searches.back().pattern.text, "needle");
    EXPECT_EQ(overlay->mode_state().results.size(), 3u);
  }
}

TEST(CopySearchTest, APatternWithoutMatchesReturnsToTheBottom) {
  auto pane = long_pane();
  auto host = std::make_shared<RecordingHost>();
  auto overlay = *CopyOverlayPane::create(pane, 14, std::nullopt, host, search_for("zzz"));
  host->run_posted();
  EXPECT_NE(bar_text(*overlay, *pane).find("Search: zzz (0/0 matches. case-sensitive)"),
            std::string::npos)
      << bar_text(*overlay, *pane);
  ASSERT_FALSE(host->viewports.empty());
  // An empty viewport position stands for the bottom, where the pane follows its output.
  EXPECT_EQ(host->viewports.front(), std::nullopt);
  EXPECT_FALSE(overlay->overlay_selection().has_value());
}

TEST(CopySearchTest, ANewOverlayInTheTabStartsWithTheSavedPattern) {
  auto pane = long_pane();
  auto host = std::make_shared<RecordingHost>();
  (void)*CopyOverlayPane::create(pane, 15, std::nullopt, host, search_for("needle"));
  host->run_posted();
  // Empty params let the saved pattern in. The pane is the same for all three overlays, so the
  // different result for tab 16 shows that the tab is the key.
  auto again = *CopyOverlayPane::create(pane, 15, std::nullopt, host, {});
  EXPECT_EQ(again->get_params().pattern.text, "needle");
  auto other_tab = *CopyOverlayPane::create(pane, 16, std::nullopt, host, {});
  EXPECT_EQ(other_tab->get_params().pattern.text, "");
}

TEST(CopySearchTest, CycleMatchTypeSearchesIgnoringCase) {
  auto pane = long_pane();
  auto host = std::make_shared<RecordingHost>();
  auto overlay = *CopyOverlayPane::create(pane, 17, std::nullopt, host, search_for("NEEDLE"));
  host->run_posted();
  // The case-sensitive search finds nothing, so the three matches at the end can come only from
  // the changed match type.
  EXPECT_TRUE(overlay->mode_state().results.empty());
  overlay->perform_assignment({config::KeyAssignment::Kind::CopyMode, CopyModeAssignment(Op::CycleMatchType)});
  host->run_delayed();
  EXPECT_EQ(overlay->get_params().pattern.kind, mux::Pattern::Kind::CaseInSensitiveString);
  EXPECT_EQ(overlay->mode_state().results.size(), 3u);
}

TEST(CopySearchTest, RefusesWhatItCannotDo) {
  auto pane = long_pane();
  auto host = std::make_shared<RecordingHost>();
  // The second argument is the tab; without one, create() returns an error and no overlay.
  auto no_tab = CopyOverlayPane::create(pane, std::nullopt, std::nullopt, host, {});
  ASSERT_FALSE(no_tab.has_value());
  EXPECT_EQ(no_tab.error().to_string(), "no tab contains the current pane");

  auto overlay = *CopyOverlayPane::create(pane, 18, std::nullopt, host, search_for("", true));
  auto mouse = overlay->mouse_event(term::MouseEvent{});
  ASSERT_FALSE(mouse.has_value());
  EXPECT_EQ(mouse.error().to_string(), "ignoring mouse while copying");
  // The bytes 0xFF and 0xFE never occur in UTF-8, so the text is refused as a whole and the
  // pattern stays empty.
  auto bytes = overlay->write_input("\xff\xfe");
  ASSERT_FALSE(bytes.has_value());
  EXPECT_TRUE(bytes.error().to_string().starts_with("invalid UTF-8: ")) << bytes.error().to_string();
  EXPECT_EQ(overlay->get_params().pattern.text, "") << "nothing is inserted";
}

}  // namespace
}  // namespace gui::copy_mode
