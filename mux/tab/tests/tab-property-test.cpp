// Long random sequences of splits, resizes, zooms, removals, swaps,
// rotations and divider moves on fake panes. After every step the panes and
// dividers tile the tab exactly, every pane has at least one cell each way,
// and each pane's last resize is the size it is shown at.

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "mux/tests/tab-fixture.h"

namespace mux {
namespace {

using testing::cells;
using TabPropertyTest = testing::TabFixture;

// Lists the panes of the tree even while one is zoomed. Used in failure messages, which are built
// only when an assertion fails.
std::string describe(Tab& tab) {
  std::string out = fmt::format("tab {}x{}:", tab.get_size().cols, tab.get_size().rows);
  for (const PositionedPane& p : tab.iter_panes_ignoring_zoom()) {
    out += fmt::format(" {}@{},{}:{}x{}", p.pane->pane_id(), p.left, p.top, p.width, p.height);
  }
  return out;
}

// A failed ASSERT returns from this function alone, so the caller has to look for a fatal failure
// itself.
void check(Tab& tab, const std::string& step) {
  TerminalSize size = tab.get_size();
  auto panes = tab.iter_panes_ignoring_zoom();
  if (panes.empty()) return;
  std::shared_ptr<Pane> zoomed = tab.get_zoomed_pane();
  // A zoomed pane must have the size of the whole tab, also after a resize made during the zoom.
  if (zoomed) {
    auto& z = static_cast<testing::FakePane&>(*zoomed);
    ASSERT_EQ(z.size().cols, size.cols) << step;
    ASSERT_EQ(z.size().rows, size.rows) << step;
  }
  std::set<PaneId> ids;
  for (const PositionedPane& p : panes) {
    // insert() reports false for an id already seen, which catches a pane left in two places by a
    // swap or a rotation.
    ASSERT_TRUE(ids.insert(p.pane->pane_id()).second) << step << ": pane twice\n" << describe(tab);
    ASSERT_GE(p.width, 1u) << step << "\n" << describe(tab);
    ASSERT_GE(p.height, 1u) << step << "\n" << describe(tab);
    // The zoomed pane has the tab's size rather than that of its place in the tree, so the
    // comparison below does not apply to it.
    if (zoomed && p.pane == zoomed) continue;
    auto& fake = static_cast<testing::FakePane&>(*p.pane);
    ASSERT_EQ(fake.size().cols, p.width) << step << " pane " << fake.pane_id() << "\n"
                                         << describe(tab);
    ASSERT_EQ(fake.size().rows, p.height) << step << " pane " << fake.pane_id() << "\n"
                                          << describe(tab);
  }
  if (zoomed) return;  // the tree keeps the layout it had when zoomed

  // One counter per cell, row by row: in a tab 80 columns wide, cell 41,2 is entry 2 * 80 + 41 =
  // 201.
  std::vector<int> grid(size.cols * size.rows, 0);
  // The bounds checks come before the write, so a pane reaching outside the tab is reported
  // without touching memory beyond the grid. They return from the lambda only, and the loops carry
  // on.
  auto mark = [&](std::size_t x, std::size_t y) {
    ASSERT_LT(x, size.cols) << step << "\n" << describe(tab);
    ASSERT_LT(y, size.rows) << step << "\n" << describe(tab);
    ++grid[y * size.cols + x];
  };
  for (const PositionedPane& p : panes) {
    for (std::size_t y = p.top; y < p.top + p.height; ++y)
      for (std::size_t x = p.left; x < p.left + p.width; ++x) mark(x, y);
  }
  for (const PositionedSplit& s : tab.iter_splits()) {
    for (std::size_t i = 0; i < s.size; ++i) {
      // A horizontal split puts its panes side by side, so its divider runs downwards, and a
      // vertical split's runs across.
      if (s.direction == SplitDirection::Horizontal) {
        mark(s.left, s.top + i);
      } else {
        mark(s.left + i, s.top);
      }
    }
  }
  // 0 is a gap and 2 or more an overlap. The remainder and the quotient by the width turn the
  // entry back into column and row.
  for (std::size_t i = 0; i < grid.size(); ++i) {
    ASSERT_EQ(grid[i], 1) << step << ": cell " << i % size.cols << "," << i / size.cols
                          << " covered " << grid[i] << " times\n"
                          << describe(tab);
  }
}

TEST_F(TabPropertyTest, RandomOperationsKeepTheTabTiled) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    // A given seed starts the same sequence every time, so the seed and step in a failure message
    // lead back to the failing sequence.
    std::mt19937 random(seed);
    // Gives 0 to n - 1. For n = 0 it returns 0 without drawing, which avoids a division by zero.
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : random() % n; };
    auto tab = make_tab(cells(80, 24));
    for (int step = 0; step < 300; ++step) {
      // Counted past the zoom, so that panes hidden by it can be picked too.
      std::size_t count = tab->iter_panes_ignoring_zoom().size();
      std::string what;
      switch (pick(12)) {
        case 0:
        case 1:
        case 2: {
          auto direction = pick(2) ? SplitDirection::Vertical : SplitDirection::Horizontal;
          // The ranges include the extremes, 0 and 100 percent and 0 cells, where a side would be
          // left without room.
          SplitSize size = pick(3) ? SplitSize::percent(static_cast<std::uint8_t>(pick(101)))
                                   : SplitSize::cells(pick(40));
          bool top_level = pick(6) == 0;
          // May be one past the last pane. Such a split is refused, as is one while zoomed; the
          // result is ignored because the check below must hold either way.
          std::size_t index = pick(count + 1);
          bool second = pick(2) == 0;
          what = fmt::format("split {} {} second={} top={}", index,
                             direction == SplitDirection::Vertical ? "v" : "h", second, top_level);
          (void)split(*tab, index, direction, second, size, top_level);
          break;
        }
        case 3: {
          // One resize in five is tiny, 1 to 6 columns by 1 to 4 rows, which can be less than the
          // panes need: three columns take 1 + 1 + 1 + 1 + 1 = 5. The check therefore measures
          // against the size the tab reports, not the one asked for.
          TerminalSize size =
              pick(5) == 0 ? cells(1 + pick(6), 1 + pick(4)) : cells(20 + pick(100), 5 + pick(40));
          what = fmt::format("resize {}x{}", size.cols, size.rows);
          tab->resize(size);
          break;
        }
        case 4:
          what = "zoom";
          tab->toggle_zoom();
          break;
        case 5: {
          // Keeps the last pane, since the check has nothing to test in an empty tab.
          if (count <= 1) break;
          auto victim = tab->iter_panes_ignoring_zoom()[pick(count)].pane->pane_id();
          what = fmt::format("remove {}", victim);
          if (pick(2)) {
            tab->kill_pane(victim);
          } else {
            tab->remove_pane(victim);
          }
          break;
        }
        case 6:
          what = "swap";
          tab->swap_active_with_index(pick(count + 1), pick(2) == 0);
          break;
        case 7:
          what = "rotate";
          if (pick(2)) {
            tab->rotate_clockwise();
          } else {
            tab->rotate_counter_clockwise();
          }
          break;
        case 8:
          what = "move divider";
          // Moves by -30 to 29. The cast comes before the subtraction because pick() is unsigned
          // and 0 - 30 would wrap. A tab has one divider fewer than panes, so the two highest
          // indexes name none.
          tab->resize_split_by(pick(count + 1), static_cast<std::int64_t>(pick(60)) - 30);
          break;
        case 9:
          what = "adjust active pane";
          tab->adjust_pane_size(static_cast<PaneDirection>(pick(6)), pick(20));
          break;
        case 10:
          what = "activate";
          // Stays within the panes, so the later steps that act on the active pane have one.
          tab->set_active_idx(pick(count));
          break;
        default:
          what = "navigate";
          tab->activate_pane_direction(static_cast<PaneDirection>(pick(6)));
          break;
      }
      check(*tab, fmt::format("seed {} step {}: {}", seed, step, what));
      // Stops at the first broken step; later ones would only repeat the damage under misleading
      // step names.
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace mux
