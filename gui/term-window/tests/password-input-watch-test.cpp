// The window's record of which panes read a password: a frame asks a pane
// only the first time it paints it; the refresh after the frame asks every
// painted pane once and tells whether an answer changed, and forgets panes
// that were not painted.

#include "gui/term-window/password-input-watch.h"

#include <gtest/gtest.h>

#include <map>

namespace gui::term_window {
namespace {

struct FakePanes {
  std::map<mux::PaneId, bool> reads_password;
  std::map<mux::PaneId, int> asked;
  PasswordInputWatch::Ask ask(mux::PaneId pane) {
    return [this, pane] {
      ++asked[pane];
      return reads_password[pane];
    };
  }
};

TEST(PasswordInputWatchTest, FramesTakeTheHeldAnswerAndTheRefreshAsksAgain) {
  FakePanes panes;
  PasswordInputWatch watch;
  panes.reads_password[1] = false;

  // A pane first painted is asked at once.
  EXPECT_FALSE(watch.for_frame(1, panes.ask(1)));
  EXPECT_EQ(panes.asked[1], 1);
  EXPECT_FALSE(watch.refresh());
  EXPECT_EQ(panes.asked[1], 2);

  // The program turns echo off: the frame still shows the answer held, the
  // refresh after it finds the change and wants a frame more, which has it.
  panes.reads_password[1] = true;
  EXPECT_FALSE(watch.for_frame(1, panes.ask(1)));
  EXPECT_EQ(panes.asked[1], 2);
  EXPECT_TRUE(watch.refresh());
  EXPECT_TRUE(watch.for_frame(1, panes.ask(1)));
  // Painted twice before a refresh: asked once by it.
  EXPECT_TRUE(watch.for_frame(1, panes.ask(1)));
  EXPECT_FALSE(watch.refresh());
  EXPECT_EQ(panes.asked[1], 4);

  // A pane not painted is forgotten, and asked afresh when painted again.
  EXPECT_FALSE(watch.for_frame(2, panes.ask(2)));
  EXPECT_FALSE(watch.refresh());
  EXPECT_EQ(panes.asked[1], 4);
  panes.reads_password[1] = false;
  EXPECT_FALSE(watch.for_frame(1, panes.ask(1)));
  EXPECT_EQ(panes.asked[1], 5);
}

}  // namespace
}  // namespace gui::term_window
