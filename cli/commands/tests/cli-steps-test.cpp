// The pieces of the cli subcommands that need no server: the listings'
// layouts, elapsed times, split requests, command directories, get-text's
// rows and activate-tab's positions.

#include <gtest/gtest.h>

#include "cli/commands/listing.h"
#include "cli/commands/pane-commands.h"
#include "cli/commands/pane-walk.h"

namespace cli {
namespace {

using namespace std::chrono_literals;

// Checks the server-free functions behind the cli subcommands by feeding them hand-built values
// and comparing exact results. entry() makes one pane and sample_listing() arranges four of them
// into three trees, which the walk and pane listing tests share. The other tests mostly run tables
// of cases through one function each, with the edge values (negative, zero, far out of range)
// beside the ordinary ones. No test depends on another or on the real clock.
mux::PaneEntry entry(mux::WindowId window, mux::TabId tab, mux::PaneId pane, std::string title) {
  mux::PaneEntry e;
  e.window_id = window;
  e.tab_id = tab;
  e.pane_id = pane;
  e.title = std::move(title);
  e.workspace = "default";
  e.size.rows = 24;
  e.size.cols = 80;
  return e;
}

// Tab 1 holds panes 1 (left) and 2 (right); tab 2 holds pane 3; a third
// tree has no title and is not listed.
codec::ListPanesResponse sample_listing() {
  codec::ListPanesResponse listing;
  mux::PaneNode::Split split;
  split.left = std::make_unique<mux::PaneNode>(entry(0, 1, 1, "left"));
  split.right = std::make_unique<mux::PaneNode>(entry(0, 1, 2, "right"));
  // The split owns its two children through unique_ptr, so it has to be moved into the tree.
  listing.tabs.emplace_back(std::move(split));
  auto third = entry(5, 2, 3, "x");
  third.working_dir = url::parse("file://box/home/u/").value();
  listing.tabs.emplace_back(third);
  listing.tabs.emplace_back(entry(0, 9, 9, "untitled"));
  // Two titles for three trees: titles go with trees by position, which leaves the tree of pane 9
  // without one.
  listing.tab_titles = {"one", "two"};
  // Only window 0 gets a title, so pane 3 in window 5 covers the empty window title in the JSON.
  listing.window_titles[0] = "win";
  return listing;
}

TEST(CliStepsTest, WalkVisitsPanesInPreorderAndLookupsFollowIt) {
  const auto listing = sample_listing();
  std::vector<mux::PaneId> order;
  // The walk goes through every tree, so pane 9 appears here although the formatted listings leave
  // it out.
  for (const auto* e : walk_panes(listing)) order.push_back(e->pane_id);
  EXPECT_EQ(order, (std::vector<mux::PaneId>{1, 2, 3, 9}));
  const PaneLookups lookups(listing);
  EXPECT_EQ(lookups.current_tab(2).value(), 1u);
  EXPECT_EQ(lookups.current_window(3).value(), 5u);
  EXPECT_EQ(lookups.current_tab(77).error().to_string(), "no such pane 77");
  EXPECT_EQ(lookups.current_window(77).error().to_string(), "no such pane 77");
  EXPECT_EQ(lookups.current_workspace(77).error().to_string(), "no such pane 77");
}

TEST(CliStepsTest, PaneTableAndJson) {
  const auto listing = sample_listing();
  // Each column is as wide as its longest cell or its heading, with the ids set to the right and
  // text to the left. The last column is padded too: the 18 characters of the URL set the width,
  // so rows without a directory end in blanks.
  EXPECT_EQ(format_pane_listing(listing, OutputFormat::Table),
            "WINID TABID PANEID WORKSPACE SIZE  TITLE CWD               \n"
            "    0     1      1 default   80x24 left                    \n"
            "    0     1      2 default   80x24 right                   \n"
            "    5     2      3 default   80x24 x     file://box/home/u/\n");
  const std::string json = format_pane_listing(listing, OutputFormat::Json);
  EXPECT_TRUE(json.ends_with("\n]\n"));
  // The third pane: a window without a title, a working directory.
  EXPECT_NE(json.find("\"cwd\": \"file://box/home/u/\""), std::string::npos);
  EXPECT_NE(json.find("\"tab_title\": \"two\",\n    \"window_title\": \"\","), std::string::npos) << json;
  EXPECT_NE(json.find("\"tty_name\": null"), std::string::npos);
  EXPECT_EQ(json.find("untitled"), std::string::npos) << "a tab without a title is listed";
  // With no panes the JSON is a bare pair of brackets without an inner line break, and the table
  // keeps its heading at the headings' own widths.
  EXPECT_EQ(format_pane_listing({}, OutputFormat::Json), "[]\n");
  EXPECT_EQ(format_pane_listing({}, OutputFormat::Table), "WINID TABID PANEID WORKSPACE SIZE TITLE CWD\n");
}

TEST(CliStepsTest, ClientListing) {
  using Time = mux::ClientInfo::Time;
  // A fixed time is passed in as the present, so the expected durations are exact.
  const Time now{std::chrono::seconds(1'000'000)};
  mux::ClientInfo info;
  auto id = std::make_shared<mux::ClientId>();
  id->username = "u";
  id->hostname = "h";
  id->pid = 42;
  info.client_id = id;
  info.connected_at = now - 61500ms;
  info.last_input = now - 59987600us;
  info.focused_pane_id = 3;
  mux::ClientInfo idle;
  idle.client_id = id;
  idle.connected_at = now;
  // An input time in the future gives a negative idle time. The table shows it as -PT5S, while the
  // JSON below reports zero seconds and nanoseconds.
  idle.last_input = now + 5s;  // a clock ahead of ours
  EXPECT_EQ(format_client_listing({info, idle}, OutputFormat::Table, now),
            "USER HOST PID CONNECTED IDLE     WORKSPACE FOCUS SSH_AUTH_SOCK\n"
            "u    h     42 1m1s      59s987ms               3              \n"
            "u    h     42 0s        -PT5S                                 \n");
  const std::string json = format_client_listing({idle}, OutputFormat::Json, now);
  EXPECT_NE(json.find("\"idle_time\": {\n      \"secs\": 0,\n      \"nanos\": 0\n    }"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"focused_pane_id\": null"), std::string::npos);
  EXPECT_NE(json.find("\"workspace\": \"\""), std::string::npos);
}

TEST(CliStepsTest, ElapsedTimes) {
  // Fractions are cut, not rounded: 59987600us loses its last 600us. Milliseconds appear for
  // 5120ms but are dropped from 61500ms, which has reached a minute. A year counts as 365.25 days
  // (31,557,600 s) and a month as 30.44 days (2,630,016 s), so the sum in the table comes out as
  // whole units. Negative times switch to the ISO 8601 form and keep their fraction.
  const std::vector<std::pair<std::chrono::nanoseconds, std::string>> cases{
      {0s, "0s"},
      {59987600us, "59s987ms"},
      {61500ms, "1m1s"},
      {3723s, "1h2m3s"},
      {5120ms, "5s120ms"},
      {std::chrono::hours(51), "2days3h"},
      {std::chrono::seconds(31'557'600 + 2'630'016 * 2), "1year2months"},
      {-5250ms, "-PT5.25S"},
      {-5s, "-PT5S"},
  };
  for (const auto& [elapsed, text] : cases) EXPECT_EQ(format_elapsed(elapsed), text) << text;
}

TEST(CliStepsTest, SplitRequests) {
  struct Case {
    SplitPane options;
    mux::SplitDirection direction;
    bool second;
  };
  // Sets one field and leaves the others at their defaults, so that each case shows the effect of
  // a single option.
  auto with = [](auto set) {
    SplitPane options;
    set(options);
    return options;
  };
  using D = mux::SplitDirection;
  // No option gives the same request as bottom, and horizontal the same as right. Left and top
  // keep the direction of their opposites and differ in target_is_second being false.
  const std::vector<Case> cases{
      {{}, D::Vertical, true},
      {with([](SplitPane& o) { o.left = true; }), D::Horizontal, false},
      {with([](SplitPane& o) { o.right = true; }), D::Horizontal, true},
      {with([](SplitPane& o) { o.horizontal = true; }), D::Horizontal, true},
      {with([](SplitPane& o) { o.top = true; }), D::Vertical, false},
      {with([](SplitPane& o) { o.bottom = true; }), D::Vertical, true},
  };
  for (const auto& c : cases) {
    const auto request = split_request(c.options);
    EXPECT_EQ(request.direction, c.direction);
    EXPECT_EQ(request.target_is_second, c.second);
    EXPECT_FALSE(request.top_level);
  }
  EXPECT_EQ(split_request({}).size.kind, mux::SplitSize::Kind::Percent);
  EXPECT_EQ(split_request({}).size.value, 50u);
  // A percentage above 100 is passed on unchanged; this step does not limit it.
  EXPECT_EQ(split_request(with([](SplitPane& o) { o.percent = 150; })).size.value, 150u);
  // Zero cells still counts as a given size, so it selects Cells and does not fall back to the
  // default of 50 percent.
  const auto cells = split_request(with([](SplitPane& o) { o.cells = 0; }));
  EXPECT_EQ(cells.size.kind, mux::SplitSize::Kind::Cells);
  EXPECT_EQ(cells.size.value, 0u);
}

TEST(CliStepsTest, CommandDirectories) {
  EXPECT_EQ(join_command_dir("/home/u", "sub").value(), "/home/u/sub");
  EXPECT_EQ(join_command_dir("/home/u", "/srv").value(), "/srv");
  // The parts are joined as text, and ".." is kept, not resolved.
  EXPECT_EQ(join_command_dir("/home/u", "../x").value(), "/home/u/../x");
  EXPECT_EQ(join_command_dir("/", "x").value(), "/x");
  // The byte 0xff can't occur in UTF-8, so the join returns an error instead of a path.
  EXPECT_EQ(join_command_dir("/home/u", "\xff").error().to_string(), "path is not representable as String");
}

TEST(CliStepsTest, GetTextRows) {
  mux::RenderableDimensions d;
  d.physical_top = 100;
  d.scrollback_top = 0;
  d.viewport_rows = 24;
  struct Case {
    std::optional<std::int32_t> start, end;
    std::int64_t first, end_exclusive;
  };
  // Rows count from physical_top, so the screen is rows 100 to 123. The given end is inclusive and
  // the result's is exclusive: end 0 becomes 101. Reversed bounds are swapped, so 5 and 2 give 102
  // to 106. Each bound is held between scrollback_top and the last screen row: -500 gives 0, and
  // 30 with 40 leaves the single row 123. INT32_MAX must be limited without overflowing.
  const std::vector<Case> cases{
      {std::nullopt, std::nullopt, 100, 124}, {-10, std::nullopt, 90, 124},
      {-500, std::nullopt, 0, 124},           {std::nullopt, 0, 100, 101},
      {std::nullopt, -1, 99, 101},            {5, 2, 102, 106},
      {20, 30, 120, 124},                     {30, 40, 123, 124},
      {std::nullopt, INT32_MAX, 100, 124},
  };
  for (const auto& c : cases) {
    const auto range = get_text_range(d, c.start, c.end);
    EXPECT_EQ(range.start, c.first);
    EXPECT_EQ(range.end, c.end_exclusive);
  }
  d.scrollback_top = 95;  // trimmed scrollback
  // Rows 90 and 80 both lie above the oldest kept row, so both move to 95 and one row remains.
  EXPECT_EQ(get_text_range(d, -10, -20).start, 95);
  EXPECT_EQ(get_text_range(d, -10, -20).end, 96);
}

TEST(CliStepsTest, TabPositions) {
  // Negative indexes count from the end: -1 of 3 tabs is position 2 and -3 is position 0. One step
  // further is an error, not a wrap.
  EXPECT_EQ(tab_position_by_index(-1, 3).value(), 2u);
  EXPECT_EQ(tab_position_by_index(-3, 3).value(), 0u);
  EXPECT_EQ(tab_position_by_index(-4, 3).error().to_string(), "tab index -4 is invalid");
  EXPECT_EQ(tab_position_by_index(0, 3).value(), 0u);
  EXPECT_EQ(tab_position_by_index(3, 3).error().to_string(), "tab index 3 is invalid");
  // The lowest 64-bit value has no positive counterpart, so it checks that the range test survives
  // it and that the message shows the index as given.
  EXPECT_EQ(tab_position_by_index(INT64_MIN, 3).error().to_string(),
            "tab index -9223372036854775808 is invalid");

  struct Case {
    std::size_t current;
    std::int64_t offset;
    bool no_wrap;
    std::size_t position;
  };
  // With wrapping, the position is taken modulo the 3 tabs: from 1, -7 leads to -6 and so to 0.
  // The extreme offsets need reducing before they are added, since 2 + INT64_MAX would overflow;
  // INT64_MAX % 3 is 1, giving position 0. With no_wrap the result stops at the first or last tab,
  // here 0 or 2.
  const std::vector<Case> cases{
      {2, 1, false, 0},  {2, 1, true, 2},   {0, -1, false, 2}, {0, -1, true, 0},
      {0, 5, false, 2},  {0, -4, false, 2},  // past one full count to the left: still wraps
      {1, -7, false, 0}, {2, INT64_MAX, false, (2 + static_cast<std::size_t>(INT64_MAX % 3)) % 3},
      {0, INT64_MIN, false, static_cast<std::size_t>((INT64_MIN % 3 + 3) % 3)},
      {0, INT64_MIN, true, 0},  {1, INT64_MAX, true, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tab_position_by_offset(c.current, c.offset, 3, c.no_wrap), c.position)
        << c.current << " " << c.offset << " " << c.no_wrap;
  }
}

}  // namespace
}  // namespace cli
