// Per-pane view records: made on first access, viewport clamped to the kept
// rows, dropped when a pane closes.

#include <gtest/gtest.h>

#include "gui/term-window/view-state.h"

namespace gui::term_window {
namespace {

TEST(ViewStatesTest, TheViewportIsClampedToTheKeptRows) {
  mux::RenderableDimensions dims;
  dims.physical_top = 100;
  dims.scrollback_top = 20;
  struct Case {
    std::optional<mux::StableRowIndex> asked, stored;
  };
  // With rows kept from 20 and the live screen starting at 100, row 5 is raised to 20, while 100
  // or 250 becomes nullopt, the state with no fixed row.
  const Case cases[] = {
      {50, 50}, {100, std::nullopt}, {250, std::nullopt}, {5, 20}, {std::nullopt, std::nullopt}};
  for (const Case& c : cases) {
    ViewStates views;
    views.set_viewport(1, c.asked, dims);
    EXPECT_EQ(views.get_viewport(1), c.stored) << (c.asked ? *c.asked : -1);
  }
}

TEST(ViewStatesTest, RecordsAreMadeOnFirstAccessAndDroppedWithTheirPane) {
  ViewStates views;
  EXPECT_EQ(views.find_pane(7), nullptr);
  // Reading the viewport creates the record, whereas find_pane only looks, so the null check has
  // to come before this call.
  EXPECT_EQ(views.get_viewport(7), std::nullopt);
  EXPECT_NE(views.find_pane(7), nullptr);

  mux::RenderableDimensions dims;
  dims.physical_top = 10;
  EXPECT_TRUE(views.set_viewport(7, 3, dims));
  // Asking for row 3 again changes nothing, so the result is false.
  EXPECT_FALSE(views.set_viewport(7, 3, dims));
  views.drop_pane(7);
  EXPECT_EQ(views.find_pane(7), nullptr);
  EXPECT_EQ(views.pane_count(), 0u);
}

}  // namespace
}  // namespace gui::term_window
