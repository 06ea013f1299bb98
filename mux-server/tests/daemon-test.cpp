// The real program as a daemon: the pid file and its lock, the log, a
// second start refused, and what a stopped or killed daemon leaves behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "mux-server/tests/server-run.h"
#include "mux-server/tests/tls-client.h"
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

ino_t inode_of(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A refused server ends at once; one that is not refused keeps serving and
// is killed once it has been quiet this long.
constexpr std::chrono::seconds kRefusalLimit{20};

// A TCP port on 127.0.0.1 held in use for the length of a test.
class BusyPort {
 public:
  BusyPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(fd_, 1) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~BusyPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  BusyPort(const BusyPort&) = delete;
  BusyPort& operator=(const BusyPort&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  int fd_;
  std::uint16_t port_ = 0;
};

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

// Standard error of the daemon is its log: the logger's own file of the
// process would hold every line a second time.
TEST(ServerDaemon, TheDaemonWritesEachLogLineOnceIntoItsLog) {
  ServerRun run;
  ASSERT_EQ(run.daemonize({"-n"}).exit_status, 0);
  ASSERT_NE(run.connect_when_ready(), nullptr) << run.log();
  const auto pid = run.daemon_pid();
  ASSERT_TRUE(pid.has_value());
  EXPECT_THAT(run.log(), HasSubstr("DEBUG")) << "the daemon logged nothing";
  const auto second_copy =
      run.runtime() / ("tondrel-tty-mux-server-log-" + std::to_string(*pid) + ".txt");
  EXPECT_FALSE(std::filesystem::exists(second_copy)) << read_run_file(second_copy);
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

// A second server in the foreground took no heed of the lock: it bound the
// socket again and, stopped, removed it, leaving the daemon unreachable.
TEST(ServerDaemon, AForegroundServerBesideTheDaemonIsRefusedAndTheDaemonStaysReachable) {
  ServerRun run;
  auto started = run.daemonize({"-n"});
  ASSERT_EQ(started.exit_status, 0) << started.err;
  // The starting process ends only once the daemon listens: one attempt.
  EXPECT_TRUE(test_support::ProtocolClient::connect(run.socket()).has_value())
      << "the daemon did not listen yet; log:\n" << run.log();
  ASSERT_NE(run.connect_when_ready(), nullptr) << run.log();
  const auto pid = run.daemon_pid();
  ASSERT_TRUE(pid.has_value());
  const ino_t socket_inode = inode_of(run.socket());
  const std::string pid_text = read_run_file(run.pid_file());

  auto second = run.run({"-n"}, {}, kRefusalLimit);
  EXPECT_EQ(second.exit_status, 1) << "the second server was not refused";
  EXPECT_THAT(second.err, HasSubstr("unable to lock pid file " + run.pid_file().string() + ": "));
  EXPECT_THAT(second.err, HasSubstr("another server (pid " + std::to_string(*pid) + ") is running"));
  EXPECT_EQ(inode_of(run.socket()), socket_inode) << "the socket was bound again";
  EXPECT_EQ(read_run_file(run.pid_file()), pid_text);
  EXPECT_NE(run.connect_when_ready(), nullptr) << "the daemon is no longer reachable";
}

// The other order: the server in the foreground holds the lock, a daemon is
// refused with the same text, and the foreground one, stopped, removes its
// own socket.
TEST(ServerForeground, TheServerInTheForegroundHoldsThePidFileAgainstADaemon) {
  ServerRun run;
  test_support::BackgroundChildOptions options;
  options.argv = {TONDREL_MUX_SERVER_PROGRAM, "-n"};
  options.env = run.env();
  auto foreground = test_support::BackgroundChild::start(options);
  ASSERT_TRUE(foreground.has_value()) << foreground.error().to_string();
  ASSERT_NE(run.connect_when_ready(), nullptr) << "the foreground server never answered";
  EXPECT_EQ(run.daemon_pid(), (*foreground)->pid()) << "its pid is not in the pid file";

  auto daemon = run.daemonize({"-n"});
  EXPECT_EQ(daemon.exit_status, 1);
  EXPECT_THAT(daemon.err, HasSubstr("unable to lock pid file " + run.pid_file().string() + ": "));
  EXPECT_NE(run.connect_when_ready(), nullptr);

  ::kill((*foreground)->pid(), SIGTERM);
  ASSERT_TRUE(wait_gone((*foreground)->pid()));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(run.socket())));
}

// The daemon's start-up failed after the starting process had exited 0:
// the reason only in the log and a socket nobody listened on.
TEST(ServerDaemon, ADaemonWhoseStartFailsReportsItsErrorAndLeavesNothingBehind) {
  ServerRun run;
  BusyPort busy;
  ASSERT_NE(busy.port(), 0);
  const auto config = run.root() / "tls.lua";
  std::ofstream(config) << "return { tls_servers = { { bind_address = '127.0.0.1:" << busy.port()
                        << "' } } }\n";

  auto started = run.daemonize({"--config-file", config.string()});
  EXPECT_EQ(started.exit_status, 1) << started.err;
  EXPECT_THAT(started.err, HasSubstr("error binding to mux_server_bind_address 127.0.0.1:" +
                                     std::to_string(busy.port())));
  const auto pid = run.daemon_pid();
  ASSERT_TRUE(pid.has_value());
  EXPECT_TRUE(wait_gone(*pid)) << "the failed daemon still runs";
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(run.socket())))
      << "the failed daemon left its socket";
  EXPECT_TRUE(test_support::eventually([&] { return lock_is_free(run.pid_file()); }, kDeadline));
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

// What another user can leave at the pid file's path in a directory that
// anyone can write to (sticky, as /tmp).
enum class Planted { Fifo, OthersFile, OwnFifo };

struct PlantedPidFile {
  const char* name;
  Planted planted;
  // In the runtime directory itself, else at a configured path in a shared
  // directory beside a private runtime directory.
  bool in_runtime_directory;
  bool daemonize;
  std::string text;
};

// Makes `what` at `path`, with mode 0644, owned by `uid`; what it holds.
std::string plant(Planted what, const std::filesystem::path& path) {
  const uid_t nobody = 65534;
  if (what == Planted::OthersFile) {
    std::ofstream(path) << "planted\n";
  } else {
    EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
  }
  EXPECT_EQ(::chmod(path.c_str(), 0644), 0);
  if (what != Planted::OwnFifo) {
    EXPECT_EQ(::lchown(path.c_str(), nobody, nobody), 0);
  }
  return what == Planted::OthersFile ? "planted\n" : "";
}

// A FIFO planted as the pid file hung the starting server for good, and a
// file of another user had its mode changed, was truncated and got the pid,
// before the start was refused because of the directory. Nothing there is
// opened in a runtime directory others can write to, and elsewhere the pid
// file is never a FIFO nor another user's file.
TEST(ServerDaemon, APidFilePlantedByAnotherUserIsLeftAsItIsAndTheStartIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of another user need root";
  const std::string insecure = "are insecure and currently allow other users to write to it";
  const std::string not_own = "is not a regular file of the current user";
  const PlantedPidFile cases[] = {
      {"a FIFO of another user in the runtime directory", Planted::Fifo, true, true, insecure},
      {"a file of another user in the runtime directory", Planted::OthersFile, true, true,
       insecure},
      {"the same, in the foreground", Planted::Fifo, true, false, insecure},
      {"a FIFO of another user at a configured path", Planted::Fifo, false, true, not_own},
      {"a file of another user at a configured path", Planted::OthersFile, false, true, not_own},
      {"one's own FIFO at a configured path", Planted::OwnFifo, false, true, not_own},
      {"a file of another user, in the foreground", Planted::OthersFile, false, false, not_own},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerRun run;
    std::filesystem::create_directories(run.runtime());
    std::vector<std::string> args{"-n"};
    std::filesystem::path pid_file = run.pid_file();
    std::filesystem::path shared = run.runtime();
    if (c.in_runtime_directory) {
      ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
    } else {
      ::chmod(run.runtime().c_str(), 0700);
      shared = run.root() / "shared";
      std::filesystem::create_directories(shared);
      pid_file = shared / "pid";
      const auto config = run.root() / "pid.lua";
      std::ofstream(config) << "return { daemon_options = { pid_file = '" << pid_file.string()
                            << "' } }\n";
      args = {"--config-file", config.string()};
    }
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string held = plant(c.planted, pid_file);
    if (c.daemonize) args.insert(args.begin(), "--daemonize");

    auto started = run.run(args, {}, kRefusalLimit);
    if (auto pid = test_support::read_pid_file(pid_file); pid && pid_file != run.pid_file()) {
      ::kill(*pid, SIGKILL);  // one that started in spite of what was planted
      wait_gone(*pid);
    }
    EXPECT_EQ(started.exit_status, 1) << "-1: the server hung or kept running\n" << started.err;
    EXPECT_THAT(started.err, HasSubstr(c.text));
    struct stat status {};
    ASSERT_EQ(::lstat(pid_file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u) << std::oct << (status.st_mode & 07777);
    EXPECT_EQ(status.st_uid, c.planted == Planted::OwnFifo ? 0u : 65534u);
    if (c.planted == Planted::OthersFile) {
      EXPECT_EQ(read_run_file(pid_file), held);
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(run.socket())));
    std::filesystem::remove(pid_file);
  }
}

// A runtime directory that another user made, and that anyone can write
// to: the daemon's output went into a log there, which that user could
// replace or read the next one through. Its start fails as its socket would
// there, with the reason, and it keeps no log there. (The pid file is kept
// elsewhere: one in that directory fails the start before the log.)
TEST(ServerDaemon, ARuntimeDirectoryOthersCanWriteToGetsNoLog) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving the directory to another user needs root";
  ServerRun run;
  std::filesystem::create_directories(run.runtime());
  ASSERT_EQ(::chown(run.runtime().c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(run.runtime().c_str(), 0777), 0);
  const auto config = run.root() / "pid-elsewhere.lua";
  std::ofstream(config) << "return { daemon_options = { pid_file = '"
                        << (run.root() / "own" / "pid").string() << "' } }\n";

  auto started = run.daemonize({"--config-file", config.string()});
  EXPECT_EQ(started.exit_status, 1) << started.err;
  EXPECT_THAT(started.err, HasSubstr("The permissions for " + run.runtime().string() +
                                     " are insecure and currently allow other users to write to it"));
  EXPECT_THAT(started.err, HasSubstr("not keeping the daemon's log " + run.log_file().string()));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(run.log_file())));
}

// As on a full file system: for as long as it lives, files written by this
// process and the children it starts take no byte (EFBIG, the signal that
// would end the writer ignored).
class NoRoomInFiles {
 public:
  NoRoomInFiles() {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved_;
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
  }
  ~NoRoomInFiles() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previous_);
  }
  NoRoomInFiles(const NoRoomInFiles&) = delete;
  NoRoomInFiles& operator=(const NoRoomInFiles&) = delete;

 private:
  rlimit saved_{};
  sighandler_t previous_ = SIG_DFL;
};

// A daemon that cannot write its pid cannot be found or stopped by it: its
// start has failed, and it says so instead of serving with an empty file.
TEST(ServerDaemon, APidFileThatCannotBeWrittenFailsTheStart) {
  ServerRun run;
  test_support::ChildOutput started;
  {
    NoRoomInFiles full;
    started = run.daemonize({"-n"});
  }
  EXPECT_EQ(started.exit_status, 1) << started.err;
  EXPECT_THAT(started.err, HasSubstr("writing pid file " + run.pid_file().string() + ": "));
  EXPECT_TRUE(test_support::eventually([&] { return lock_is_free(run.pid_file()); }, kDeadline))
      << "the daemon that could not write its pid still holds the pid file";
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(run.socket())));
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
