/*
 * Checks when a deferred repaint stays pending and when it is carried out, and how the next-frame
 * deadline moves. The hooks append words to one log, so a single string comparison shows which of
 * them ran and in what order. Times are offsets from a `now` that is passed in, so no test has to
 * wait.
 */
#include "gui/repaint/deferred-repaint.h"

#include <gtest/gtest.h>

#include <string>

namespace gui::repaint {
namespace {

using std::chrono::milliseconds;

struct Calls {
  std::string log;
  // The lambdas capture `this`, so the Calls object must outlive the hooks it returns.
  DeferredRepaintHooks hooks(bool has_window) {
    return {has_window, [this] { log += "invalidate "; }, [this] { log += "native "; },
            [this] { log += "title "; }};
  }
};

TEST(DeferredRepaint, NothingDeferred) {
  std::optional<Instant> deferred;
  NextFrameDeadline deadline;
  Calls calls;
  EXPECT_FALSE(check_deferred_repaint(deferred, deadline, Clock::now(), calls.hooks(true)));
  EXPECT_EQ(calls.log, "");
  EXPECT_FALSE(deadline.get());
}

TEST(DeferredRepaint, AheadLowersTheDeadlineAndStaysPending) {
  const Instant now = Clock::now();
  std::optional<Instant> deferred = now + milliseconds(40);
  NextFrameDeadline deadline;
  // Later than the deferred 40 ms, so the check has to pull the deadline forward.
  deadline.lower_to(now + milliseconds(100));
  Calls calls;
  EXPECT_TRUE(check_deferred_repaint(deferred, deadline, now, calls.hooks(true)));
  EXPECT_EQ(deadline.get(), now + milliseconds(40));
  EXPECT_EQ(deferred, now + milliseconds(40));
  EXPECT_EQ(calls.log, "");
}

TEST(DeferredRepaint, DueExactlyNowIsCarriedOut) {
  const Instant now = Clock::now();
  std::optional<Instant> deferred = now;
  NextFrameDeadline deadline;
  Calls calls;
  EXPECT_FALSE(check_deferred_repaint(deferred, deadline, now, calls.hooks(true)));
  EXPECT_FALSE(deferred);
  // The title hook stays out of the log while there is a window.
  EXPECT_EQ(calls.log, "invalidate native ");
  EXPECT_FALSE(deadline.get());
}

TEST(DeferredRepaint, WithoutAWindowOnlyTheTitleIsRecomputed) {
  const Instant now = Clock::now();
  std::optional<Instant> deferred = now - milliseconds(5);
  NextFrameDeadline deadline;
  Calls calls;
  EXPECT_FALSE(check_deferred_repaint(deferred, deadline, now, calls.hooks(false)));
  EXPECT_FALSE(deferred);
  EXPECT_EQ(calls.log, "title ");
}

TEST(NextFrameDeadline, OnlyMovesEarlierUntilTaken) {
  const Instant now = Clock::now();
  NextFrameDeadline deadline;
  deadline.lower_to(now + milliseconds(30));
  deadline.lower_to(now + milliseconds(50));
  // Neither the later 50 ms nor an absent instant moves the 30 ms set first.
  deadline.lower_to(std::optional<Instant>());
  EXPECT_EQ(deadline.get(), now + milliseconds(30));
  deadline.lower_to(now + milliseconds(10));
  EXPECT_EQ(deadline.take(), now + milliseconds(10));
  EXPECT_FALSE(deadline.get());
}

}  // namespace
}  // namespace gui::repaint
