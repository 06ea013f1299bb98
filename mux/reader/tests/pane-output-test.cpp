// The road of output from a real program on a pseudo-terminal to its pane:
// coalescing, delivery by size, synchronized updates, the banner, split
// sequences, the end of the output, and the bound on what output logs. Waits are generous and end on a
// condition; the delays chosen make each outcome independent of load.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "mux/reader/pane-output.h"
#include "mux/tests/mux-fixture.h"
#include "test-support/capture-logger.h"
#include "test-support/mux/pty-pane.h"

namespace mux::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using test_support::PtyPane;

// The niceness of each of this process's threads named `name`.
std::vector<int> niceness_of_threads(const std::string& name) {
  std::vector<int> out;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string comm_text;
    if (!std::getline(comm, comm_text) || comm_text != name) continue;
    std::ifstream stat(task.path() / "stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) continue;
    // From the state (field 3) on: the niceness is field 19.
    std::istringstream fields(text.substr(close + 2));
    const std::vector<std::string> f{std::istream_iterator<std::string>(fields),
                                     std::istream_iterator<std::string>()};
    if (f.size() > 16) out.push_back(std::stoi(f[16]));
  }
  return out;
}

class PaneOutputTest : public MuxFixture {
 protected:
  std::shared_ptr<PtyPane> spawn(const std::string& script,
                                 std::optional<config::ExitBehavior> exit = std::nullopt) {
    auto pane = PtyPane::spawn({.argv = {"/bin/sh", "-c", script},
                                .domain_id = domain_->domain_id(),
                                .exit_behavior = exit});
    EXPECT_TRUE(pane.has_value()) << pane.error().to_string();
    return *pane;
  }
  // Files the pane in a tab of a new window; its reader starts.
  void show(const std::shared_ptr<PtyPane>& pane) {
    auto builder = mux_->new_empty_window();
    auto tab = std::make_shared<Tab>(TerminalSize{24, 80, 800, 480, 96});
    tab->assign_pane(pane);
    ASSERT_TRUE(mux_->add_tab_and_active_pane(tab).has_value());
    ASSERT_TRUE(mux_->add_tab_to_window(tab, builder.window_id).has_value());
  }
  // The debug texts of every batch, one string per batch.
  static std::vector<std::string> batch_texts(const PtyPane& pane) {
    std::vector<std::string> out;
    for (const auto& batch : pane.batches()) {
      std::string text;
      for (const auto& action : batch) text += (text.empty() ? "" : " ") + action.debug_string();
      out.push_back(text);
    }
    return out;
  }
  // The end of the output is handled on the main thread without waiting for
  // the parser thread's last batches, so both are awaited.
  bool ended_with(const PtyPane& pane, std::size_t batches) {
    return run_until([&] {
      return recorder_->count("Empty") > 0 && pane.batch_count() >= batches;
    });
  }
  int outputs_of(PaneId pane) {
    int count = 0;
    for (const auto& n : recorder_->all()) {
      if (auto* o = n.get<MuxNotification::PaneOutput>(); o && o->pane_id == pane) ++count;
    }
    return count;
  }
};

TEST_F(PaneOutputTest, ASynchronizedUpdateIsAppliedAsOneBatch) {
  auto pane = spawn(
      "printf '\\033[?2026h'; sleep 0.05; printf held; sleep 0.05; printf '\\033[?2026l'");
  show(pane);
  ASSERT_TRUE(ended_with(*pane, 2));
  drain();
  EXPECT_THAT(batch_texts(*pane),
              ElementsAre("CSI(Mode(SetDecPrivateMode(Code(SynchronizedOutput))))",
                          "PrintString(\"held\") "
                          "CSI(Mode(ResetDecPrivateMode(Code(SynchronizedOutput))))"));
  EXPECT_TRUE(run_until([&] { return outputs_of(pane->pane_id()) >= 2; }));
  drain();
  EXPECT_EQ(outputs_of(pane->pane_id()), 2);
}

TEST_F(PaneOutputTest, ASoftResetEndsASynchronizedUpdate) {
  auto pane = spawn("printf '\\033[?2026h'; sleep 0.05; printf a; sleep 0.05; printf '\\033[!p'");
  show(pane);
  ASSERT_TRUE(ended_with(*pane, 2));
  auto batches = batch_texts(*pane);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[1], "Print('a') CSI(Device(SoftReset))");
}

TEST_F(PaneOutputTest, SmallWritesWithinTheDelayMakeOneBatch) {
  set_options({.mux_output_parser_coalesce_delay_ms = 3000});
  auto pane = spawn("printf a; printf b; printf c; sleep 60");
  show(pane);
  ASSERT_TRUE(run_until([&] { return outputs_of(pane->pane_id()) > 0; }));
  drain();
  EXPECT_EQ(pane->printed(), "abc");
  EXPECT_EQ(pane->batch_count(), 1u);
  EXPECT_EQ(outputs_of(pane->pane_id()), 1);
}

TEST_F(PaneOutputTest, OutputAfterInputIsDeliveredWithoutWaitingForTheDelay) {
  // With a delay longer than the wait, only the input can let the echo pass.
  set_options({.mux_output_parser_coalesce_delay_ms = 60000});
  auto pane = spawn("sleep 60");
  show(pane);
  ASSERT_TRUE(pane->write_input("x").has_value());  // the terminal echoes it
  EXPECT_TRUE(run_until([&] { return pane->printed() == "x"; })) << pane->printed();
}

TEST_F(PaneOutputTest, TheOutputThreadsRunBelowTheThreadThatStartedThem) {
  errno = 0;
  const int own = ::getpriority(PRIO_PROCESS, 0);
  ASSERT_EQ(errno, 0);
  auto pane = spawn("printf x; sleep 60");
  show(pane);
  ASSERT_TRUE(run_until([&] { return pane->printed() == "x"; })) << pane->printed();
  const int expected = std::min(own + 10, 19);
  for (const char* name : {kReaderThreadName, kParserThreadName}) {
    const std::vector<int> niceness = niceness_of_threads(name);
    ASSERT_FALSE(niceness.empty()) << "no thread named " << name;
    for (const int nice : niceness) EXPECT_EQ(nice, expected) << name;
  }
}

TEST_F(PaneOutputTest, OutputOfTheBufferSizeIsDeliveredWithoutWaiting) {
  // With a delay longer than the wait, only delivery by size can pass.
  set_options({.mux_output_parser_buffer_size = 64 * 1024,
               .mux_output_parser_coalesce_delay_ms = 60000});
  auto pane = spawn("head -c 1048576 /dev/zero | tr '\\0' x; sleep 60");
  show(pane);
  constexpr std::size_t kTail = 64 * 1024;
  EXPECT_TRUE(run_until([&] { return pane->printed_bytes() >= 1048576 - kTail; },
                        std::chrono::seconds(30)))
      << pane->printed_bytes();
  EXPECT_GE(pane->batch_count(), 1u);
}

TEST_F(PaneOutputTest, AProgramThatExitsUnderCloseIsRemovedThenTheMuxIsEmpty) {
  auto pane = spawn("echo hi", config::ExitBehavior::Close);
  show(pane);
  ASSERT_TRUE(ended_with(*pane, 1));
  EXPECT_THAT(pane->printed(), HasSubstr("hi"));
  // Pruning may drop the window before or after the pane's removal; the
  // pane always goes before the registry reports itself empty.
  auto ends = recorder_->texts({"PaneRemoved", "Empty"});
  ASSERT_FALSE(ends.empty());
  EXPECT_EQ(ends.front(), fmt::format("PaneRemoved({})", pane->pane_id()));
  EXPECT_EQ(ends.back(), "Empty()");
  EXPECT_EQ(recorder_->count("PaneRemoved"), 1);
  EXPECT_FALSE(mux_->get_pane(pane->pane_id()));
}

TEST_F(PaneOutputTest, UnderHoldTheEndOfOutputOnlyPrunes) {
  // Records of the reader threads must not reach the test logger once the
  // test is over, so the level goes back to what it was before (read once
  // the test logger is installed, which sets its own level).
  auto& log = test_support::CaptureLogger::instance();
  auto level = logging::max_level();
  logging::set_max_level(logging::Level::Trace);
  log.clear();
  auto pane = spawn("echo hi", config::ExitBehavior::Hold);
  show(pane);
  const std::string eof = fmt::format("checking for dead windows after EOF on pane {}", pane->pane_id());
  auto pruned = [&] {
    for (const auto& r : log.records()) {
      if (r.message == eof) return true;
    }
    return false;
  };
  EXPECT_TRUE(run_until([&] { return pruned() && pane->batch_count() > 0; }));
  logging::set_max_level(level);
  EXPECT_EQ(mux_->get_pane(pane->pane_id()), pane);
  EXPECT_EQ(recorder_->count("PaneRemoved"), 0);
  EXPECT_THAT(pane->printed(), HasSubstr("hi"));
}

TEST_F(PaneOutputTest, HostileOutputAddsAtMostALineASecondToTheLog) {
  auto& log = test_support::CaptureLogger::instance();
  auto level = logging::max_level();
  logging::set_max_level(logging::Level::Debug);
  log.clear();
  const auto started = std::chrono::steady_clock::now();
  // Each U+0081 (C2 81) is a C1 control that the parser drops, with a record.
  constexpr std::size_t kDropped = 100000;
  auto pane = spawn("yes \"$(printf '\\302\\201')\" | head -n " + std::to_string(kDropped) +
                    " | tr -d '\\n'; printf end");
  show(pane);
  EXPECT_TRUE(run_until([&] { return pane->printed().ends_with("end"); }, std::chrono::seconds(120)))
      << pane->printed_bytes();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::steady_clock::now() - started);
  logging::set_max_level(level);

  std::size_t dropped = 0, above_debug = 0;
  for (const auto& r : log.records_for("corvane_escape_parser")) {
    if (r.message.find("was dropped") == std::string::npos) continue;
    ++dropped;
    above_debug += r.level < logging::Level::Debug;
  }
  // Every record is still there for debugging; above debug level, the
  // first and then one a second.
  EXPECT_EQ(dropped, kDropped);
  EXPECT_GE(above_debug, 1u);
  EXPECT_LE(above_debug, static_cast<std::size_t>(seconds.count()) + 1) << seconds.count() << " s";
}

TEST_F(PaneOutputTest, TheBannerComesBeforeTheProgramsOutput) {
  mux_->set_banner("BANNER ");
  auto pane = spawn("printf program");
  show(pane);
  ASSERT_TRUE(run_until([&] { return pane->printed_bytes() >= 14; }));
  EXPECT_EQ(pane->printed(), "BANNER program");
}

TEST_F(PaneOutputTest, ASequenceSplitAcrossReadsIsParsedWhole) {
  auto pane = spawn("printf '\\033[3'; sleep 0.1; printf '1mred'");
  show(pane);
  ASSERT_TRUE(run_until([&] { return pane->printed_bytes() >= 3; }));
  EXPECT_EQ(pane->printed(), "red");
}

TEST_F(PaneOutputTest, AnEndlessSynchronizedUpdateIsStillShown) {
  // Held for at most a second, then applied while the update goes on.
  auto pane = spawn("printf '\\033[?2026h'; printf x; sleep 60");
  show(pane);
  EXPECT_TRUE(run_until([&] { return pane->printed_bytes() == 1; }));
  EXPECT_EQ(pane->printed(), "x");
}

TEST_F(PaneOutputTest, AnEndlessSynchronizedUpdateIsAppliedEveryFewMegabytes) {
  auto pane = spawn(
      "printf '\\033[?2026h'; head -c 6291456 /dev/zero | tr '\\0' y; sleep 60");
  show(pane);
  // The time limit would deliver too; the size limit makes it sooner than the wait.
  EXPECT_TRUE(run_until([&] { return pane->printed_bytes() >= kHeldUpdateByteLimit; }));
}

// Output that answers input may be parsed on the reader thread while the
// parser thread is idle. These programs turn echo off and say so before the
// test types, so that their first output after the input is what they print.
TEST_F(PaneOutputTest, ASynchronizedUpdateThatAnswersInputIsStillHeld) {
  auto pane = spawn(
      "stty -echo; printf ready; read line; printf '\\033[?2026hheld'; sleep 0.2; "
      "printf '\\033[?2026l'; sleep 60");
  show(pane);
  ASSERT_TRUE(run_until([&] { return pane->printed() == "ready"; })) << pane->printed();
  ASSERT_TRUE(pane->write_input("\n").has_value());
  ASSERT_TRUE(run_until([&] { return pane->batch_count() >= 3; }));
  auto batches = batch_texts(*pane);
  batches.erase(batches.begin());
  EXPECT_THAT(batches,
              ElementsAre("CSI(Mode(SetDecPrivateMode(Code(SynchronizedOutput))))",
                          "PrintString(\"held\") "
                          "CSI(Mode(ResetDecPrivateMode(Code(SynchronizedOutput))))"));
}

TEST_F(PaneOutputTest, AnEndlessSynchronizedUpdateThatAnswersInputIsStillShown) {
  auto pane = spawn("stty -echo; printf ready; read line; printf '\\033[?2026hx'; sleep 60");
  show(pane);
  ASSERT_TRUE(run_until([&] { return pane->printed() == "ready"; })) << pane->printed();
  ASSERT_TRUE(pane->write_input("\n").has_value());
  // Held for at most a second, then applied while the update goes on.
  EXPECT_TRUE(run_until([&] { return pane->printed() == "readyx"; })) << pane->printed();
}

TEST_F(PaneOutputTest, OutputStaysInOrderWhileInputKeepsComing) {
  // Input between the pieces of a long output lets the reader try each
  // piece; none may overtake what the parser thread still has.
  auto pane = spawn("stty -echo; printf ready; seq 1 100000; printf end; sleep 60");
  show(pane);
  std::string expected = "ready";
  for (int i = 1; i <= 100000; ++i) expected += std::to_string(i);
  expected += "end";
  for (int i = 0; i < 200 && pane->printed_bytes() < expected.size(); ++i) {
    ASSERT_TRUE(pane->write_input("x").has_value());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(run_until([&] { return pane->printed_bytes() >= expected.size(); },
                        std::chrono::seconds(60)))
      << pane->printed_bytes();
  EXPECT_EQ(pane->printed(), expected);
}

TEST_F(PaneOutputTest, TextShownInAPaneIsAppliedOnTheMainThread) {
  auto pane = std::make_shared<FakePane>(alloc_pane_id());
  ASSERT_TRUE(mux_->add_pane(pane).has_value());
  recorder_->clear();
  inject_pane_output(pane->pane_id(), "note\r\n");
  EXPECT_EQ(pane->batch_count(), 0u);
  drain();
  EXPECT_EQ(pane->batch_count(), 1u);
  EXPECT_THAT(recorder_->texts(), ElementsAre(fmt::format("PaneOutput({})", pane->pane_id())));
  inject_pane_output(999999, "gone");  // a pane that is gone: nothing
  drain();
  // Without output running, text for after it needs wait for nothing.
  inject_after_pane_output(pane->pane_id(), "later\r\n");
  drain();
  EXPECT_EQ(pane->batch_count(), 2u);
}

TEST_F(PaneOutputTest, TextForAfterTheOutputFollowsItsLastBatch) {
  auto pane = spawn("read line; printf last", config::ExitBehavior::Hold);
  show(pane);
  // A limit no run reaches: only the end of the output lets the text go.
  inject_after_pane_output(pane->pane_id(), "after", std::chrono::minutes(5));
  drain();
  EXPECT_EQ(pane->printed(), "");
  ASSERT_TRUE(pane->write_input("\n").has_value());
  EXPECT_TRUE(run_until([&] { return pane->printed_bytes() >= 9; })) << pane->printed();
  EXPECT_EQ(pane->printed(), "lastafter");
}

TEST_F(PaneOutputTest, TextForAfterAnOutputThatDoesNotEndIsShownOnceItGoesQuiet) {
  auto pane = spawn("printf before; sleep 60");
  show(pane);
  ASSERT_TRUE(run_until([&] { return pane->printed_bytes() >= 6; })) << pane->printed();
  inject_after_pane_output(pane->pane_id(), "after", std::chrono::milliseconds(100));
  EXPECT_TRUE(run_until([&] { return pane->printed_bytes() >= 11; })) << pane->printed();
  EXPECT_EQ(pane->printed(), "beforeafter");
}

}  // namespace
}  // namespace mux::testing
