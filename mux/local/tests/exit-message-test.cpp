// The exact bytes of the exit messages in every messaging mode.

#include <gtest/gtest.h>

#include "mux/local/exit-message.h"

namespace mux {
namespace {

using B = config::ExitBehavior;
using M = config::ExitBehaviorMessaging;

// Runs exit_outcome over a table of behaviours, messaging modes, statuses and killed flags, and
// compares both the dead flag and the message with what each row expects. The strings shared by
// the rows are built here, so a change of wording in the messages is made in one place. A separate
// test puts exit_is_clean to statuses with and without a signal.
constexpr std::string_view kDocs = "https://docs.example/exit_behavior";
constexpr std::string_view kCommand = "\"bash\" in domain \"local\"";

// An OSC 8 hyperlink around the word exit_behavior, closed by a second OSC 8 without an address.
// The address repeats kDocs, so the two must change together.
const std::string kHint =
    "This message is shown because \x1b]8;;https://docs.example/exit_behavior\x1b\\exit_behavior"
    "\x1b]8;;\x1b\\";
// Two spaces follow the sign here and one follows the sign in kDone; the comparison is exact, so
// both must stay.
const std::string kFailed = "⚠️  Process \"bash\" in domain \"local\" didn't exit cleanly";
const std::string kDone = "👍 Process \"bash\" in domain \"local\" completed.";

struct Case {
  std::string name;
  B behavior;
  M messaging;
  pty::ExitStatus status;
  bool killed;
  bool dead;
  std::string message;
  // googletest finds this by argument-dependent lookup and prints the case's name instead of the
  // bytes of the struct.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class ExitMessageTest : public ::testing::TestWithParam<Case> {};

TEST_P(ExitMessageTest, Bytes) {
  const Case& c = GetParam();
  const ExitOutcome outcome = exit_outcome({c.behavior, c.messaging, {}, kDocs}, c.status, c.killed,
                                           kCommand);
  EXPECT_EQ(outcome.dead, c.dead);
  EXPECT_EQ(outcome.message, c.message);
}

const pty::ExitStatus kCode2 = pty::ExitStatus::with_exit_code(2);
const pty::ExitStatus kClean = pty::ExitStatus::with_exit_code(0);

// The full stop depends on the behaviour: code 2 reads "Exited with code 2." under
// CloseOnCleanExit and "Exited with code 2" under Hold. A kill also differs: under Hold it gives a
// dead pane with no message, under CloseOnCleanExit the failure is still shown.
INSTANTIATE_TEST_SUITE_P(
    Messages, ExitMessageTest,
    ::testing::Values(
        Case{"CloseNeverSays", B::Close, M::Verbose, kCode2, false, true, ""},
        Case{"CleanCloseOnCleanExit", B::CloseOnCleanExit, M::Verbose, kClean, false, true, ""},
        Case{"VerboseFailure", B::CloseOnCleanExit, M::Verbose, kCode2, false, false,
             "\r\n" + kFailed + "\r\nExited with code 2.\r\n" + kHint + "=\"CloseOnCleanExit\""},
        Case{"KilledStillShown", B::CloseOnCleanExit, M::Brief, kCode2, true, false,
             "\r\n" + kFailed + "\r\nExited with code 2."},
        Case{"TerseKeepsTheStopInside", B::CloseOnCleanExit, M::Terse, kCode2, false, false,
             "\r\n[Exited with code 2.]"},
        Case{"NoneSaysNothing", B::CloseOnCleanExit, M::None, kCode2, false, false, ""},
        Case{"VerboseHoldDone", B::Hold, M::Verbose, kClean, false, false,
             "\r\n" + kDone + "\r\n" + kHint + "=\"Hold\""},
        Case{"BriefHoldDone", B::Hold, M::Brief, kClean, false, false, "\r\n" + kDone},
        Case{"TerseHoldDone", B::Hold, M::Terse, kClean, false, false, "\r\n[done]"},
        Case{"VerboseHoldFailure", B::Hold, M::Verbose, kCode2, false, false,
             "\r\n" + kFailed + "\r\nExited with code 2\r\n" + kHint + "=\"Hold\""},
        Case{"TerseHoldHasNoStop", B::Hold, M::Terse, kCode2, false, false,
             "\r\n[Exited with code 2]"},
        Case{"KilledHoldEnds", B::Hold, M::Verbose, kCode2, true, true, ""}),
    [](const auto& info) { return info.param.name; });

// Code 1 with the signal "Hangup" is clean because 1 is listed, while code 0 with the signal
// "Killed" is not, because nothing is listed there.
TEST(ExitIsClean, AListedCodeIsCleanEvenAfterASignal) {
  const std::uint32_t listed[] = {1, 130};
  EXPECT_TRUE(exit_is_clean(pty::ExitStatus::with_exit_code(0), {}));
  EXPECT_TRUE(exit_is_clean(pty::ExitStatus{1, "Hangup"}, listed));
  EXPECT_TRUE(exit_is_clean(pty::ExitStatus::with_exit_code(130), listed));
  EXPECT_FALSE(exit_is_clean(pty::ExitStatus::with_exit_code(2), listed));
  EXPECT_FALSE(exit_is_clean(pty::ExitStatus{0, "Killed"}, {}));
}

}  // namespace
}  // namespace mux
