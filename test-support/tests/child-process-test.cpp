// The shared child helpers: where a program run to its end sends standard
// error, a program that outlives its quiet timeout, and a background program
// whose whole process group is stopped when it is dropped.

#include "test-support/child-process.h"

#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "test-support/temp-dir.h"

namespace test_support {
namespace {

using namespace std::chrono_literals;

TEST(TestSupportChildProcess, RunChildSendsStandardErrorWhereAsked) {
  // Says on standard output whether standard error is a terminal.
  const std::string script = "echo out; echo err >&2; if [ -t 2 ]; then echo tty; fi";
  struct Case {
    ErrorStream error;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {ErrorStream::Null, "out\n", ""},
      {ErrorStream::Pipe, "out\n", "err\n"},
      {ErrorStream::Terminal, "out\ntty\n", "err\n"},  // raw: no "\r" added
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.error));
    RunOptions options;
    options.argv = {"sh", "-c", script};
    options.error = c.error;
    const auto output = run_child(options);
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(output->exit_status, 0);
    EXPECT_GT(output->pid, 0);
    EXPECT_EQ(output->out, c.out);
    EXPECT_EQ(output->err, c.err);
  }
}

TEST(TestSupportChildProcess, RunChildUsesOnlyAGivenEnvironment) {
  RunOptions options;
  options.argv = {"/usr/bin/env"};
  options.environment = std::vector<std::string>{"ONLY=this"};
  const auto output = run_child(options);
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(output->out, "ONLY=this\n");
}

TEST(TestSupportChildProcess, RunChildGivesUpOnAQuietChild) {
  RunOptions options;
  options.argv = {"sleep", "30"};
  options.quiet_timeout = 200ms;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(run_child(options).has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
}

bool process_gone(pid_t pid) {
  // A zombie no one reaps counts as gone.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_text, name, state;
  return !(stat >> pid_text >> name >> state) || state == "Z";
}

TEST(TestSupportChildProcess, BackgroundChildStopsItsWholeGroup) {
  TempDir dir;
  const std::string pid_file = (dir.path() / "pid").string();
  // The shell waits on its standard input; its background sleep is a
  // grandchild of the test.
  BackgroundChildOptions options;
  options.argv = {"sh", "-c", "sleep 100 & echo $! > pid; read line"};
  options.working_directory = dir.path().string();
  auto child = BackgroundChild::start(options);
  ASSERT_TRUE(child.has_value()) << child.error().to_string();
  pid_t grandchild = 0;
  for (int i = 0; i < 500 && grandchild == 0; ++i) {
    std::ifstream(pid_file) >> grandchild;
    if (grandchild == 0) std::this_thread::sleep_for(10ms);
  }
  ASSERT_GT(grandchild, 0);
  const pid_t shell = (*child)->pid();
  EXPECT_FALSE(process_gone(shell));
  EXPECT_FALSE(process_gone(grandchild));

  child->reset();
  EXPECT_TRUE(process_gone(shell));
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    gone = process_gone(grandchild);
    if (!gone) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(gone);
}

TEST(TestSupportChildProcess, BackgroundChildNamesAMissingProgram) {
  BackgroundChildOptions options;
  options.argv = {"no-such-program-here"};
  auto child = BackgroundChild::start(options);
  ASSERT_FALSE(child.has_value());
  EXPECT_EQ(child.error().to_string(), "program no-such-program-here not found");
}

}  // namespace
}  // namespace test_support
