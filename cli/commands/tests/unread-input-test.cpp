// A pane whose program never reads its input holds up no one else: text
// sent to it waits in the pane's own bounded queue while every other
// request of every client is answered, and text that does not fit there is
// refused in one plain line.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "cli/commands/tests/cli-server.h"
#include "test-support/eventually.h"
#include "test-support/process-memory.h"

namespace cli::testing {
namespace {

using namespace std::chrono_literals;

// Ten MiB: more than a pseudo-terminal holds, less than the pane's queue.
constexpr std::size_t kTextBytes = std::size_t{10} << 20;

// What a pane may take to answer requests its program never reads: its
// queue's bound and what the terminal holds beside it.
constexpr std::size_t kGrowthLimit = std::size_t{64} << 20;

class UnreadInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A request that hangs shows as a run that gives nothing.
    server_.quiet_timeout = 60s;
    ASSERT_TRUE(
        server_.start({{"ASAN_OPTIONS", std::string(test_support::kPlainAllocatorAsanOptions)}}))
        << server_.log();
    text_ = server_.root() / "text";
    std::ofstream(text_) << std::string(kTextBytes, 'a');
  }

  // A new window whose program turns off the terminal's buffering and then
  // never reads, as a stopped full-screen program does.
  std::string spawn_program_that_never_reads() {
    auto spawned = server_.cli(
        {"spawn", "--new-window", "--", "bash", "-c", "stty raw -echo; exec sleep 1000"});
    EXPECT_EQ(spawned.exit_status, 0) << spawned.err;
    const std::string pane = spawned.out.substr(0, spawned.out.find('\n'));
    // Its title is the program in the foreground: sleep, once stty is done.
    EXPECT_TRUE(test_support::eventually([&] { return runs(pane, "sleep"); }, kDeadline))
        << server_.cli({"list"}).out;
    return pane;
  }

  // Whether the pane's foreground program is `program`.
  bool runs(const std::string& pane, const std::string& program) {
    const std::string filter = ".[] | select(.pane_id == " + pane + ") | .title";
    return server_.jq({"list", "--format", "json"}, filter) == program + "\n";
  }

  // Pane 0's shell echoes a line typed into it.
  bool shell_echoes(const std::string& line) {
    auto sent = server_.cli({"send-text", "--pane-id", "0", "--no-paste", "echo " + line + "\r"});
    if (sent.exit_status != 0) return false;
    return test_support::eventually(
        [&] {
          auto text = server_.cli({"get-text", "--pane-id", "0"});
          return text.out.find("\n" + line + "\n") != std::string::npos;
        },
        kDeadline);
  }

  CliServer server_;
  std::filesystem::path text_;
};

TEST_F(UnreadInputTest, OtherRequestsAreAnsweredWhileAPaneHoldsTextItNeverReads) {
  const std::string pane = spawn_program_that_never_reads();
  auto sending = std::async(std::launch::async, [&] {
    return server_.cli_reading(text_, {"send-text", "--no-paste", "--pane-id", pane});
  });
  for (int round = 0; round < 3; ++round) {
    auto listed = server_.cli({"list"});
    ASSERT_EQ(listed.exit_status, 0) << "list was not answered: " << listed.err;
    ASSERT_TRUE(shell_echoes("round-" + std::to_string(round)))
        << server_.cli({"get-text", "--pane-id", "0"}).out;
  }
  const auto sent = sending.get();
  EXPECT_EQ(sent.exit_status, 0) << "the text was not taken: " << sent.err;

  // The same again as a paste finds no room beside the first: refused,
  // in one line that says why, and the server goes on.
  const auto refused = server_.cli_reading(text_, {"send-text", "--pane-id", pane});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.err.find("the program is not reading its input"), std::string::npos)
      << refused.err;
  EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << refused.err;
  EXPECT_TRUE(shell_echoes("after-refusal"));
  EXPECT_EQ(server_.cli({"kill-pane", "--pane-id", pane}).exit_status, 0);
  EXPECT_TRUE(shell_echoes("after-kill"));
}

// A printed file asks a million times each for the cursor's position, the
// terminal's attributes and its status, and the program never reads the
// answers: each short answer was queued with the buffer reserved for many,
// and the server grew by gigabytes. It grows by no more than the queue's
// bound, and gives that back once the pane is gone.
TEST_F(UnreadInputTest, AnswersAProgramNeverReadsStayWithinABoundAndGoWithThePane) {
  const auto requests = server_.root() / "requests";
  {
    std::ofstream out(requests, std::ios::binary);
    for (int i = 0; i < 1'000'000; ++i) out << "\x1b[6n\x1b[c\x1b[5n";
  }
  // The program prints the file once a byte has reached it, then never
  // reads again.
  auto spawned = server_.cli(
      {"spawn", "--new-window", "--", "bash", "-c",
       "stty raw -echo; head -c1 >/dev/null; cat '" + requests.string() + "'; exec sleep 1000"});
  ASSERT_EQ(spawned.exit_status, 0) << spawned.err;
  const std::string pane = spawned.out.substr(0, spawned.out.find('\n'));
  ASSERT_TRUE(shell_echoes("spawned"));
  const pid_t server = *server_.daemon_pid();
  const auto before = test_support::resident_memory(server);
  ASSERT_TRUE(before);

  // A whole line: it reaches head also when sent before stty has run.
  ASSERT_EQ(server_.cli({"send-text", "--no-paste", "--pane-id", pane, "x\r"}).exit_status, 0);
  ASSERT_TRUE(test_support::eventually([&] { return runs(pane, "sleep"); }, kDeadline))
      << "the file was not printed";
  // The server reads what cat wrote last a moment after cat has gone.
  ASSERT_TRUE(shell_echoes("printed"));
  const auto after = test_support::resident_memory(server);
  ASSERT_TRUE(after);
  EXPECT_LT(test_support::peak_growth(*before, *after), kGrowthLimit)
      << "the server grew from " << (before->now >> 20) << " MiB to a peak of "
      << (after->peak >> 20) << " MiB";

  std::printf("unread answers: the server was resident at %zu MiB, at a peak of %zu MiB after\n",
              before->now >> 20, after->peak >> 20);

  ASSERT_EQ(server_.cli({"kill-pane", "--pane-id", pane}).exit_status, 0);
  std::size_t now = 0;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        now = test_support::resident_memory(server).value_or(test_support::ResidentMemory{}).now;
        return now < before->now + kGrowthLimit / 4;
      },
      kDeadline))
      << "the server kept " << (now >> 20) << " MiB after the pane went, from "
      << (before->now >> 20) << " MiB before";
}

}  // namespace
}  // namespace cli::testing
