// Reading list-windows and list-panes replies: fields, ids, numbers, the
// layout field and the errors that name what is missing.

#include "mux/tmux/tmux-items.h"

#include <gtest/gtest.h>

namespace mux {
namespace {

namespace cc = escape_parser::tmux_cc;

TEST(TmuxWindowItems, OneLineGivesOneWindow) {
  // The reply is read with and without its final newline: the newline ends a line and must not
  // begin a second, empty window.
  for (const std::string_view reply : {"$1 @2 80 24 1 bash b25d,80x24,0,0,3 2000",
                                       "$1 @2 80 24 1 bash b25d,80x24,0,0,3 2000\n"}) {
    auto items = parse_window_items(reply, std::nullopt);
    ASSERT_TRUE(items) << items.error().to_string();
    ASSERT_EQ(items->size(), 1u);
    const WindowItem& item = items->front();
    EXPECT_EQ(item.session_id, 1u);
    EXPECT_EQ(item.window_id, 2u);
    EXPECT_EQ(item.window_width, 80u);
    EXPECT_EQ(item.window_height, 24u);
    EXPECT_TRUE(item.window_active);
    EXPECT_EQ(item.window_name, "bash");
    EXPECT_EQ(item.layout_csum, "b25d");
    // The text 80x24,0,0,3 is width, height, left, top and then the pane id, while PaneLayout
    // takes the id first. The checksum before the first comma is kept apart in layout_csum.
    EXPECT_EQ(item.layout, (TmuxLayout{cc::SinglePane{cc::PaneLayout{3, 80, 24, 0, 0}}}));
    EXPECT_EQ(item.history_limit, 2000);
  }
}

// The name is unquoted and may hold spaces, so splitting the line at every space would shift the
// fields after it.
TEST(TmuxWindowItems, ANameWithSpacesStaysWhole) {
  auto items = parse_window_items(
      "$1 @2 80 24 1 my project b25d,80x24,0,0,3 2000\n$1 @3 80 24 0  two  spaces  "
      "c0de,80x24,0,0,4 -1\n",
      std::nullopt);
  ASSERT_TRUE(items) << items.error().to_string();
  ASSERT_EQ(items->size(), 2u);
  EXPECT_EQ((*items)[0].window_name, "my project");
  EXPECT_EQ((*items)[0].layout, (TmuxLayout{cc::SinglePane{cc::PaneLayout{3, 80, 24, 0, 0}}}));
  EXPECT_EQ((*items)[0].history_limit, 2000);
  // One space on each side of the name is the separator and the rest belongs to it: of the two
  // spaces after the 0, the second is kept, and so is the first of the two before c0de.
  EXPECT_EQ((*items)[1].window_name, " two  spaces ");
  EXPECT_FALSE((*items)[1].window_active);
  // The history limit is signed, unlike the ids and sizes.
  EXPECT_EQ((*items)[1].history_limit, -1);
}

TEST(TmuxWindowItems, AnEmptyReplyIsNoWindows) {
  auto items = parse_window_items("", std::nullopt);
  ASSERT_TRUE(items);
  EXPECT_TRUE(items->empty());
  // Blank lines are skipped; they do not fail with a missing session_id.
  auto panes = parse_pane_items("\n\n");
  ASSERT_TRUE(panes);
  EXPECT_TRUE(panes->items.empty());
  EXPECT_TRUE(panes->pane_ids.empty());
}

TEST(TmuxWindowItems, OnlyTheAskedWindowIsKept) {
  // The other window's layout is broken, which does not matter; its numbers
  // are still read.
  auto items = parse_window_items(
      "$1 @4 80 24 1 a zzzz,garbage 2000\n$1 @5 80 24 0 b b25d,80x24,0,0,3 2000\n", 5);
  ASSERT_TRUE(items) << items.error().to_string();
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ(items->front().window_id, 5u);
  // Window 4 would be dropped by the filter, yet its height "x" fails the reply, because numbers
  // are read whichever window was asked for.
  auto bad = parse_window_items("$1 @4 80 x 1 a b25d,80x24,0,0,3 2000\n", 5);
  EXPECT_FALSE(bad);
}

struct BadLine {
  std::string reply;
  std::string error;  // a part of the error text
};

class TmuxBadWindowLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(TmuxBadWindowLines, FailTheWholeReply) {
  // A good line comes first, so the failure shows that one bad line discards the windows already
  // read as well.
  auto items = parse_window_items("$1 @1 80 24 1 ok b25d,80x24,0,0,3 2000\n" + GetParam().reply,
                                  std::nullopt);
  ASSERT_FALSE(items) << GetParam().reply;
  EXPECT_NE(items.error().to_string().find(GetParam().error), std::string::npos)
      << items.error().to_string();
}

// A trailing space after the active flag gives an empty name, so the layout is what is missing
// next. Without a comma b25d is no layout field at all; with one, the empty layout itself fails.
// Two spaces after $1 make an empty window id, as separators are not merged. 18446744073709551616
// is 2^64, one past the unsigned 64-bit range, and -9223372036854775809 is one below the signed
// one.
INSTANTIATE_TEST_SUITE_P(
    Cases, TmuxBadWindowLines,
    ::testing::Values(BadLine{"$1", "missing window_id"},
                      BadLine{"$1 @2 80 24 1", "missing window_name"},
                      BadLine{"$1 @2 80 24 1 ", "missing window_layout"},
                      BadLine{"$1 @2 80 24 1 name b25d,80x24,0,0,3", "missing history_limit"},
                      BadLine{"$1 @2 80 24 1 name b25d 2000", "missing window_layout"},
                      BadLine{"$1 @2 80 24 1 name b25d, 2000", "layout"},
                      BadLine{"$1 @2 80 24 x name b25d,80x24,0,0,3 2000", "invalid digit"},
                      BadLine{"$1  80 24 1 name b25d,80x24,0,0,3 2000", "wrong prefixed id"},
                      BadLine{"$1 @2 18446744073709551616 24 1 n b25d,80x24,0,0,3 2000",
                              "too large"},
                      BadLine{"$1 @2 80 -24 1 n b25d,80x24,0,0,3 2000", "invalid digit"},
                      BadLine{"$1 @2 80 24 1 n b25d,80x24,0,0,3 -9223372036854775809",
                              "too small"},
                      BadLine{"$1 @2 80 24 1 n b2d\xC3\xA9,80x24,0,0,3 2000",
                              "missing window_layout"}));

TEST(TmuxPrefixedIds, ReadTheNumberAfterAnyOneBytePrefix) {
  // The prefix byte is not checked, and a plus sign is accepted where a minus is not. The two-byte
  // UTF-8 letter is no one-byte prefix. Its literal is split before the 1 because a hex escape
  // would take that digit too.
  const std::pair<std::string_view, std::optional<std::uint64_t>> cases[] = {
      {"%7", 7}, {"%+7", 7}, {"@0", 0}, {"x12", 12}, {"%", std::nullopt},
      {"", std::nullopt}, {"\xC3\xA9" "1", std::nullopt}, {"%-1", std::nullopt},
      {"%1a", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    auto id = parse_prefixed_id(text);
    if (expected) {
      ASSERT_TRUE(id) << text << ": " << id.error().to_string();
      EXPECT_EQ(*id, *expected) << text;
    } else {
      EXPECT_FALSE(id) << text;
    }
  }
  EXPECT_EQ(parse_prefixed_id("").error().to_string(), "wrong prefixed id");
}

TEST(TmuxPaneItems, LinesGiveItemsAndTheirIds) {
  auto panes = parse_pane_items(
      "$1 @2 %3 0 5 6 40 24 0 0 1\n$1 @2 %4 1 0 0 39 24 41 0 0\n$1 @2 %5 2 0 0 39 24 41 0 2\n");
  ASSERT_TRUE(panes) << panes.error().to_string();
  ASSERT_EQ(panes->items.size(), 3u);
  // The initialisers follow the order of the fields in the line: session, window, pane, index,
  // cursor x and y, width, height, left, top, active.
  EXPECT_EQ(panes->items[0], (PaneItem{1, 2, 3, 0, 5, 6, 40, 24, 0, 0, true}));
  EXPECT_EQ(panes->items[1], (PaneItem{1, 2, 4, 1, 0, 0, 39, 24, 41, 0, false}));
  // The flag 2 is a valid number, so it reads as inactive and is no error.
  EXPECT_FALSE(panes->items[2].pane_active);
  EXPECT_EQ(panes->pane_ids, (std::unordered_set<std::uint64_t>{3, 4, 5}));
}

TEST(TmuxPaneItems, MissingFieldsAreNamed) {
  const std::string full = "$1 @2 %3 0 5 6 40 24 0 0 1";
  const char* names[] = {"session_id", "window_id", "pane_id",     "pane_index",
                         "cursor_x",   "cursor_y",  "pane_width",  "pane_height",
                         "pane_left",  "pane_top",  "pane_active"};
  std::size_t cut = 0;
  // Each round keeps one field more: the first cuts at offset 2, leaving "$1" and a missing
  // window_id, and the tenth lacks only pane_active. The cut drops the space too, so the next
  // field is absent, not empty.
  for (std::size_t field = 1; field < 11; ++field) {
    cut = full.find(' ', cut + 1);
    auto panes = parse_pane_items(full.substr(0, cut));
    ASSERT_FALSE(panes) << full.substr(0, cut);
    EXPECT_EQ(panes.error().to_string(), std::string("missing ") + names[field]);
  }
  // All eleven fields are present here, but the last is not a number.
  EXPECT_FALSE(parse_pane_items("$1 @2 %3 0 5 6 40 24 0 0 y"));
}

}  // namespace
}  // namespace mux
