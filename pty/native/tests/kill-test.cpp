// Ending a child: SIGHUP first, SIGKILL when the child is still there after
// the escalation's checks; killers detached from the child signal through
// its pid descriptor, so a reaped child is never confused with a process
// that got its pid later.

#include <signal.h>

#include <atomic>

#include <gtest/gtest.h>

#include "pty/native/native-pty-system.h"
#include "pty/native/process-signaller.h"
#include "pty/native/tests/pty-test-helpers.h"

namespace pty {
namespace {

using namespace std::chrono_literals;

// Counts the signals sent, by way, and passes them on.
std::atomic<int> kills_by_pid;
std::atomic<int> sigkills;
std::atomic<int> pidfd_signals;

int counting_kill(pid_t pid, int signal) {
  ++kills_by_pid;
  if (signal == SIGKILL) ++sigkills;
  return system_signal_calls().kill_pid(pid, signal);
}
int counting_pidfd(int pidfd, int signal) {
  ++pidfd_signals;
  if (signal == SIGKILL) ++sigkills;
  return system_signal_calls().send_to_pidfd(pidfd, signal);
}
const SignalCalls kCounting{counting_kill, counting_pidfd};

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kills_by_pid = 0;
    sigkills = 0;
    pidfd_signals = 0;
  }

  // Starts `script` under bash and waits for it to print "ready".
  std::unique_ptr<Child> start(const std::string& script, KillEscalation escalation = {}) {
    system_ = local_pty_system({escalation, &kCounting});
    auto pair = system_->openpty({24, 80, 0, 0});
    if (!pair) return nullptr;
    auto child = pair->slave->spawn_command(testing::clean_command({"bash", "-c", script}));
    if (!child) return nullptr;
    pair->slave.reset();
    master_ = std::move(pair->master);
    output_ = std::make_unique<testing::OutputCollector>(*master_);
    EXPECT_TRUE(output_->wait_for("ready")) << output_->text();
    return std::move(*child);
  }

  std::unique_ptr<PtySystem> system_;
  std::unique_ptr<MasterPty> master_;
  std::unique_ptr<testing::OutputCollector> output_;
};

TEST_F(KillTest, ChildThatExitsOnHangupNeverGetsSigkill) {
  auto child = start("echo ready; exec sleep 100");
  ASSERT_TRUE(child);
  ASSERT_TRUE(child->kill().has_value());
  auto status = child->wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->to_string(), "Terminated by Hangup");
  EXPECT_EQ(sigkills, 0);
  EXPECT_EQ(kills_by_pid, 0);
}

TEST_F(KillTest, ChildThatIgnoresHangupIsKilledAfterTheChecks) {
  auto child = start("trap '' HUP; echo ready; sleep 100", {3, 20ms});
  ASSERT_TRUE(child);
  const pid_t group = static_cast<pid_t>(*child->process_id());
  ASSERT_TRUE(child->kill().has_value());
  auto status = child->wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->to_string(), "Terminated by Killed");
  EXPECT_EQ(sigkills, 1);
  EXPECT_EQ(pidfd_signals, 2);  // SIGHUP, then SIGKILL
  // Unless bash ran sleep in its own place, sleep ignores HUP too and still
  // holds the terminal.
  ::kill(-group, SIGKILL);
  EXPECT_TRUE(output_->wait_for_end());
}

TEST_F(KillTest, DetachedKillerOfAReapedChildFailsWithoutSignallingByPid) {
  auto child = start("echo ready");
  ASSERT_TRUE(child);
  auto killer = child->clone_killer();
  EXPECT_EQ(killer->debug_string(),
            "ProcessSignaller { pid: Some(" + std::to_string(*child->process_id()) + ") }");
  auto status = child->wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->success());

  auto killed = killer->kill();
  ASSERT_FALSE(killed.has_value());
  EXPECT_EQ(killed.error().root_message(), std::strerror(ESRCH));
  auto copy = killer->clone_killer();
  EXPECT_FALSE(copy->kill().has_value());
  EXPECT_EQ(kills_by_pid, 0);
  // The child's own kill after reaping fails the same way.
  EXPECT_FALSE(child->kill().has_value());
  EXPECT_EQ(kills_by_pid, 0);
}

TEST_F(KillTest, DetachedKillerSendsHangup) {
  auto child = start("echo ready; exec sleep 100");
  ASSERT_TRUE(child);
  auto killer = child->clone_killer();
  ASSERT_TRUE(killer->kill().has_value());
  auto status = child->wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->to_string(), "Terminated by Hangup");
}

TEST(ProcessSignallerTest, WithoutAPidDoesNothing) {
  ProcessSignaller none(std::nullopt, nullptr, kCounting);
  kills_by_pid = 0;
  EXPECT_TRUE(none.kill().has_value());
  EXPECT_EQ(kills_by_pid, 0);
  EXPECT_EQ(none.debug_string(), "ProcessSignaller { pid: None }");
}

TEST(ProcessSignallerTest, WithoutAPidDescriptorSignalsByPidAndReportsTheOsError) {
  // A pid that no process has: kill(2) answers ESRCH.
  ProcessSignaller stale(0x3fffffff, nullptr, kCounting);
  kills_by_pid = 0;
  auto result = stale.kill();
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().root_message(), std::strerror(ESRCH));
  EXPECT_EQ(kills_by_pid, 1);
}

}  // namespace
}  // namespace pty
