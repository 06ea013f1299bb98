// The real program as a daemon: the pid file and its lock, the log, a
// second start refused, and what a stopped or killed daemon leaves behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "mux-server/tests/server-run.h"
#include "test-support/eventually.h"

namespace mux_server::testing {
namespace {

using ::testing::HasSubstr;

std::string read_run_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool lock_is_free(const std::filesystem::path& pid_file) {
  auto output = test_support::run_child({"flock", "-n", pid_file.string(), "true"});
  return output && output->exit_status == 0;
}

TEST(ServerDaemon, TheDaemonLocksItsPidFileAndASecondStartIsRefused) {
  ServerRun run;
  auto started = run.daemonize({"-n"});
  ASSERT_EQ(started.exit_status, 0) << started.err;
  auto client = run.connect_when_ready();
  ASSERT_NE(client, nullptr) << "the daemon never answered a Ping; log:\n" << run.log();

  const auto pid = run.daemon_pid();
  ASSERT_TRUE(pid.has_value());
  const std::string pid_text = read_run_file(run.pid_file());
  EXPECT_EQ(pid_text, std::to_string(*pid) + "\n");
  EXPECT_EQ(::kill(*pid, 0), 0) << "the pid file names no live process";
  struct stat status {};
  ASSERT_EQ(::stat(run.pid_file().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 01600u) << std::oct << (status.st_mode & 07777);
  EXPECT_FALSE(lock_is_free(run.pid_file())) << "flock -n took the daemon's lock";
  EXPECT_TRUE(std::filesystem::exists(run.log_file())) << "no log at RUNTIME_DIR/log";

  auto second = run.daemonize({"-n"});
  EXPECT_EQ(second.exit_status, 1);
  EXPECT_THAT(second.err, HasSubstr("unable to lock pid file " + run.pid_file().string() + ": "));
  EXPECT_EQ(read_run_file(run.pid_file()), pid_text);
  EXPECT_NE(run.request(*client, codec::Ping{}), nullptr) << "the first daemon stopped serving";
}

TEST(ServerDaemon, AStoppedDaemonLeavesNoSocketAndAKilledOneIsReplaced) {
  ServerRun run;
  ASSERT_EQ(run.daemonize({"-n"}).exit_status, 0);
  ASSERT_NE(run.connect_when_ready(), nullptr) << run.log();
  ASSERT_TRUE(run.stop_daemon(SIGTERM)) << "the daemon outlived SIGTERM";
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(run.socket())))
      << "SIGTERM left the socket behind";
  for (const auto& entry : std::filesystem::directory_iterator(run.socket().parent_path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("corvane-blob-lease-"))
        << "SIGTERM left the blob directory behind: " << entry.path();
  }
  // The last of its threads may still be ending when its main thread is.
  EXPECT_TRUE(test_support::eventually([&] { return lock_is_free(run.pid_file()); }, kDeadline))
      << "the lock outlived the daemon";

  ASSERT_EQ(run.daemonize({"-n"}).exit_status, 0);
  ASSERT_NE(run.connect_when_ready(), nullptr) << run.log();
  ASSERT_TRUE(run.stop_daemon(SIGKILL));
  ASSERT_TRUE(std::filesystem::is_socket(run.socket())) << "SIGKILL removed the socket?";
  ASSERT_TRUE(test_support::eventually([&] { return lock_is_free(run.pid_file()); }, kDeadline));

  auto again = run.daemonize({"-n"});
  ASSERT_EQ(again.exit_status, 0) << again.err;
  EXPECT_NE(run.connect_when_ready(), nullptr) << "the leftover socket was not replaced; log:\n" << run.log();
}

// A link at the pid file's path is not followed: the file it names would be
// truncated.
TEST(ServerDaemon, APidFileThatIsASymbolicLinkFailsTheStartAndKeepsItsTarget) {
  ServerRun run;
  const std::string target = (run.root() / "precious.txt").string();
  std::ofstream(target) << "keep me\n";
  std::filesystem::create_directories(run.runtime());
  ::chmod(run.runtime().c_str(), 0700);
  std::filesystem::create_symlink(target, run.pid_file());

  auto started = run.daemonize({"-n"});
  EXPECT_EQ(started.exit_status, 1);
  EXPECT_THAT(started.err, HasSubstr("opening pid file " + run.pid_file().string()));
  EXPECT_EQ(read_run_file(target), "keep me\n");
}

// In the foreground a failed start ends the process itself, with status 1
// and the error on standard error; help and version end it with 0.
TEST(ServerForeground, FailuresEndWithStatusOneAndTheirCause) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool regular_file_at_socket;
    int status;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"a regular file where the socket goes", {"-n"}, true, 1,
       {"problem spawning listeners: ", "Unable to remove"}},
      {"the version", {"--version"}, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerRun run;
    if (c.regular_file_at_socket) {
      std::filesystem::create_directories(run.runtime());
      ::chmod(run.runtime().c_str(), 0700);
      std::ofstream(run.socket()) << "not a socket\n";
    }
    auto output = run.run(c.args);
    EXPECT_EQ(output.exit_status, c.status) << output.err;
    for (const auto& text : c.texts) {
      EXPECT_THAT(output.err, HasSubstr(text));
    }
    if (c.regular_file_at_socket) {
      EXPECT_EQ(read_run_file(run.socket()), "not a socket\n");
    }
  }
}

}  // namespace
}  // namespace mux_server::testing
