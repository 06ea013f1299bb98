/*
 * Replays timed lists of key presses and repaint requests against a FramePacer and checks which
 * repaints go out at once and until when the others are held. Only repaints expected to go out are
 * reported back through painted, so each step's outcome depends on the ones before it.
 */
#include "window/common/frame-pacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace window {
namespace {

using namespace std::chrono_literals;

// A key or button at `at`, or a repaint asked for at `at` that is expected
// to go out (painted) or to be held until `until`.
struct Step {
  enum Kind { Input, Repaint } kind;
  int at;          // ms
  int until = -1;  // ms; -1: painted at once
};

Step input(int at) { return {Step::Input, at}; }
Step paints(int at) { return {Step::Repaint, at}; }
Step held(int at, int until) { return {Step::Repaint, at, until}; }

struct Case {
  std::string name;
  int interval_ms;
  std::vector<Step> steps;
};

TEST(FramePacerTest, DecidesWhichRepaintsGoOutAtOnce) {
  // A hold ends one interval after the last paint, answers to a key included. In the second case
  // the key at 4 lets the repaints at 4, 5, 6 and 7 out, and the one at 9 is held until 7 + 16 =
  // 23.
  const std::vector<Case> cases = {
      {"without input, frames are an interval apart",
       16,
       {paints(0), held(5, 16), held(15, 16), paints(16), held(20, 32)}},
      {"the echo after a key goes out at once, though the key's repaint took the slot",
       16,
       {paints(0), input(4), paints(4), paints(5), paints(6), paints(7), held(9, 23)}},
      {"a key's repaint in an open slot costs no answer",
       16,
       {input(0), paints(0), input(1), paints(1), paints(2), paints(3), paints(4), held(5, 20)}},
      {"a busy pane's frames at the frame rate do not hold back a key's frames",
       16,
       {paints(0), paints(16), paints(32), input(40), paints(40), paints(41), paints(42),
        paints(43), held(44, 59), paints(59)}},
      {"an answer later than the answer window waits for the slot",
       1000,
       {paints(0), input(1), held(260, 1000)}},
      {"each key grants its answers afresh, not added to what is left",
       100,
       {paints(0), input(10), paints(10), paints(11), input(12), paints(12), paints(13), paints(14),
        paints(15), held(16, 115)}},
  };
  using Clock = FramePacer::Clock;
  const Clock::time_point origin = Clock::now();
  // Steps are offsets from one origin, so nothing sleeps and the machine's speed does not matter.
  auto at = [&](int ms) { return origin + std::chrono::milliseconds(ms); };
  for (const Case& c : cases) {
    FramePacer pacer(std::chrono::milliseconds(c.interval_ms));
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      if (step.kind == Step::Input) {
        pacer.input(at(step.at));
        continue;
      }
      const auto until = pacer.hold_until(at(step.at));
      if (step.until < 0) {
        EXPECT_FALSE(until.has_value()) << c.name << ": step " << i << " at " << step.at
                                        << " ms was held instead of painted";
        // Reported even after a failed expectation, which does not stop the test, so later steps
        // are still judged against the expected course.
        pacer.painted(at(step.at));
      } else if (!until) {
        ADD_FAILURE() << c.name << ": step " << i << " at " << step.at
                      << " ms was painted instead of held";
      } else {
        EXPECT_EQ(*until, at(step.until)) << c.name << ": step " << i;
      }
    }
  }
}

}  // namespace
}  // namespace window
