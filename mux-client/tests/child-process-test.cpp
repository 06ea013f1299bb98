// The client's own children, started from a process with threads: a
// program found on PATH, a file without "#!" run by /bin/sh, the
// environment as it is, and the errors of a program that cannot run.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "mux-client/client/child-process.h"
#include "test-support/scoped-environment.h"
#include "test-support/temp-dir.h"

namespace mux_client {
namespace {

// What the command writes to its standard output, and its exit code.
struct Ran {
  std::string out;
  int code = -1;
};

errors::Result<Ran> run(const std::vector<std::string>& argv) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return errors::fail("pipe");
  auto started = start_child(argv, -1, pipe[1]);
  ::close(pipe[1]);
  if (!started) {
    ::close(pipe[0]);
    return std::unexpected(started.error());
  }
  Ran ran;
  char buffer[256];
  for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) ran.out.append(buffer, got);
  ::close(pipe[0]);
  auto status = wait_child(started->pid);
  if (!status) return std::unexpected(status.error());
  ran.code = static_cast<int>(status->code);
  return ran;
}

void write_file(const std::filesystem::path& path, const std::string& text, std::filesystem::perms perms) {
  std::ofstream(path) << text;
  std::filesystem::permissions(path, perms);
}

TEST(ChildProcess, FoundOnPathWithTheEnvironmentAsItIs) {
  test_support::TempDir dir;
  const auto bin = dir.path() / "bin";
  std::filesystem::create_directories(bin);
  write_file(bin / "greet", "#!/bin/sh\necho \"hello $GREETED\"\n", std::filesystem::perms::owner_all);
  // A file of that name that cannot run, earlier on PATH, is passed over.
  const auto early = dir.path() / "early";
  std::filesystem::create_directories(early);
  write_file(early / "greet", "not a program\n", std::filesystem::perms::owner_read);
  test_support::ScopedEnvironment env;
  env.set("PATH", early.string() + ":" + bin.string() + ":/usr/bin:/bin");
  env.set("GREETED", "world");
  // Another thread keeps the allocator busy while children start.
  std::atomic<bool> stop = false;
  std::thread busy([&] {
    while (!stop) std::vector<std::string> churn(64, std::string(100, 'x'));
  });
  for (int i = 0; i < 20; ++i) {
    auto ran = run({"greet"});
    ASSERT_TRUE(ran.has_value()) << ran.error().to_string();
    EXPECT_EQ(ran->out, "hello world\n");
    EXPECT_EQ(ran->code, 0);
  }
  stop = true;
  busy.join();
}

TEST(ChildProcess, AFileWithoutInterpreterLineRunsInTheShell) {
  test_support::TempDir dir;
  write_file(dir.path() / "plain", "echo \"from sh: $1\"\n", std::filesystem::perms::owner_all);
  auto ran = run({(dir.path() / "plain").string(), "arg"});
  ASSERT_TRUE(ran.has_value()) << ran.error().to_string();
  EXPECT_EQ(ran->out, "from sh: arg\n");

  test_support::ScopedEnvironment env;
  env.set("PATH", dir.path().string());
  ran = run({"plain", "by name"});
  ASSERT_TRUE(ran.has_value()) << ran.error().to_string();
  EXPECT_EQ(ran->out, "from sh: by name\n");
}

TEST(ChildProcess, AProgramThatCannotRunIsAnError) {
  test_support::TempDir dir;
  write_file(dir.path() / "locked", "#!/bin/sh\n", std::filesystem::perms::owner_read);
  test_support::ScopedEnvironment env;
  env.set("PATH", dir.path().string());
  struct Case {
    std::vector<std::string> argv;
    std::string error;
  };
  const Case cases[] = {
      {{"no-such-program"}, "exec no-such-program: No such file or directory"},
      {{(dir.path() / "missing").string()}, "exec " + (dir.path() / "missing").string() + ": No such file or directory"},
      {{"locked"}, "exec locked: Permission denied"},
  };
  for (const Case& c : cases) {
    auto ran = run(c.argv);
    ASSERT_FALSE(ran.has_value()) << c.argv[0];
    EXPECT_NE(ran.error().to_string().find(c.error), std::string::npos) << ran.error().to_string();
  }
}

}  // namespace
}  // namespace mux_client
