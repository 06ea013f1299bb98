// Channels on a real sshd over both back ends: a shell on a pty, resizes,
// exit codes and signals, commands with their own standard error, agent
// forwarding, and a connection lost at each moment of its work.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "ssh/tests/sshd-fixture.h"
#include "test-support/capture-logger.h"
#include "test-support/eventually.h"
#include "test-support/log-level.h"
#include "test-support/tcp-relay.h"

namespace ssh::testing {
namespace {

class Channels : public SshdTest {
 protected:
  void SetUp() override {
    SshdTest::SetUp();
    if (HasFatalFailure()) return;
    connection_.emplace(connect_with_key());
    ASSERT_TRUE(connection_->authenticated) << connection_->error.value_or("");
  }
  Session& session() { return *connection_->session; }

  std::optional<Connection> connection_;
};

// The pty's own descriptors, read and written directly in these tests.
class PtyIo {
 public:
  explicit PtyIo(const SshPty& pty) {
    auto reader = pty.try_clone_reader();
    reader_ = std::move(*reader);
  }
  std::string read_until(std::string_view needle) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buffer[4096];
    while (text_.find(needle) == std::string::npos && std::chrono::steady_clock::now() < until) {
      auto n = reader_->read(buffer);
      if (!n || *n == 0) break;
      text_.append(buffer, *n);
    }
    return text_;
  }

 private:
  std::unique_ptr<pty::PtyReader> reader_;
  std::string text_;
};

void type(SshPty& pty, std::string_view text) {
  auto writer = pty.take_writer();
  ASSERT_TRUE(writer);
  while (!text.empty()) {
    auto n = (*writer)->write(text);
    ASSERT_TRUE(n);
    text.remove_prefix(*n);
  }
}

TEST_P(Channels, ShellOnAPtyFollowsResizes) {
  auto shell = session().request_pty("xterm", pty::PtySize{24, 80, 0, 0}, std::string("bash --norc -i"));
  ASSERT_TRUE(shell) << shell.error().to_string();
  EXPECT_EQ(shell->pty->get_size()->cols, 80);
  PtyIo io(*shell->pty);
  type(*shell->pty, "echo hi-$((40+2))\n");
  EXPECT_NE(io.read_until("hi-42").find("hi-42"), std::string::npos) << "the shell did not answer";

  type(*shell->pty, "stty size\n");
  EXPECT_NE(io.read_until("24 80").find("24 80"), std::string::npos);

  const pty::PtySize larger{41, 101, 0, 0};
  ASSERT_TRUE(shell->pty->resize(larger));
  EXPECT_EQ(*shell->pty->get_size(), larger);
  // The same size once more, waiting until the server was told.
  ASSERT_TRUE(session().resize_pty(shell->pty->channel(), larger));
  type(*shell->pty, "stty size\n");
  EXPECT_NE(io.read_until("41 101").find("41 101"), std::string::npos) << "stty did not see the resize";

  type(*shell->pty, "exit 7\n");
  auto status = wait_exit(*shell->child);
  ASSERT_TRUE(status) << "the remote process did not end";
  EXPECT_EQ(*status, (pty::ExitStatus{7, std::nullopt}));
  EXPECT_EQ(*shell->child->try_wait(), *status);
}

TEST_P(Channels, ShellKilledBySignalReportsIt) {
  // An interactive shell ignores TERM: the command runs without one.
  auto shell = session().request_pty("xterm", pty::PtySize{24, 80, 0, 0},
                                     std::string("read line; kill -TERM $$"));
  ASSERT_TRUE(shell) << shell.error().to_string();
  EXPECT_FALSE(*shell->child->try_wait());
  type(*shell->pty, "go\n");
  auto status = wait_exit(*shell->child);
  ASSERT_TRUE(status) << "the remote process did not end";
  EXPECT_EQ(*status, (pty::ExitStatus{1, std::string("TERM")}));
}

TEST_P(Channels, ExecKeepsStandardErrorApart) {
  auto run = session().exec("read line; echo out-$line; echo err-$line >&2; exit 3",
                            Environment{{"TONDREL_SECRET", "s3cret"}});
  ASSERT_TRUE(run) << run.error().to_string();
  write_all(run->stdin_fd.raw(), "x\n");
  EXPECT_EQ(read_all(run->stdout_fd.raw()), "out-x\n");
  EXPECT_EQ(read_all(run->stderr_fd.raw()), "err-x\n");
  auto status = wait_exit(*run->child);
  ASSERT_TRUE(status) << "the remote process did not end";
  EXPECT_EQ(*status, (pty::ExitStatus{3, std::nullopt}));
}

TEST_P(Channels, BulkDataComesBackWhole) {
  // Far more than the buffers and windows on the way, ended by closing
  // the input while much of it is still under way.
  std::string sent;
  for (int i = 0; sent.size() < 3'000'000; ++i) sent += std::to_string(i) + ",";
  auto run = session().exec("cat");
  ASSERT_TRUE(run) << run.error().to_string();
  std::thread writer([&, fd = std::move(run->stdin_fd)]() mutable {
    write_all(fd.raw(), sent);
    auto closed = std::move(fd);
  });
  const std::string back = read_all(run->stdout_fd.raw());
  writer.join();
  EXPECT_EQ(back.size(), sent.size());
  const auto differ = std::mismatch(back.begin(), back.end(), sent.begin(), sent.end());
  EXPECT_TRUE(back == sent) << "the bytes came back changed from " << (differ.first - back.begin());
  auto status = wait_exit(*run->child);
  ASSERT_TRUE(status) << "cat did not end";
  EXPECT_TRUE(status->success()) << status->debug_string();
}

TEST_P(Channels, ChannelsCountUpAndUnknownOnesAreRefused) {
  auto first = session().exec("true");
  auto second = session().exec("true");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->child->channel() + 1, second->child->channel());
  auto resized = session().resize_pty(999, {});
  ASSERT_FALSE(resized);
  EXPECT_EQ(resized.error().to_string(), "invalid channel id 999");
}

TEST_P(Channels, EnvironmentReachesTheCommandAndRefusalsNameOnlyTheVariable) {
  test_support::LogLevelGuard trace(logging::Level::Trace);
  test_support::CaptureLogger& logger = test_support::CaptureLogger::instance();
  logger.clear();
  // sshd accepts TONDREL_* only.
  auto run = session().exec("echo \"$TONDREL_SHOWN-$REFUSED_NAME\"",
                            Environment{{"TONDREL_SHOWN", "v1"}, {"REFUSED_NAME", "s3cret"}});
  ASSERT_TRUE(run) << run.error().to_string();
  EXPECT_EQ(read_all(run->stdout_fd.raw()), "v1-\n");
  bool warned = false;
  for (const auto& record : logger.records()) {
    EXPECT_EQ(record.message.find("s3cret"), std::string::npos) << record.message;
    warned |= record.level == logging::Level::Warn &&
              record.message.starts_with("ssh: setenv REFUSED_NAME=<redacted> failed: ") &&
              record.message.ends_with("Check the AcceptEnv setting on the ssh server side.");
  }
  EXPECT_TRUE(warned) << "no warning named the refused variable";
}

TEST_P(Channels, DroppedHandleKeepsOpenChannelsUntilTheyEnd) {
  auto run = session().exec("read x; echo got-$x");
  ASSERT_TRUE(run) << run.error().to_string();
  connection_->session.reset();
  write_all(run->stdin_fd.raw(), "y\n");
  EXPECT_EQ(read_all(run->stdout_fd.raw()), "got-y\n");
  auto status = wait_exit(*run->child);
  ASSERT_TRUE(status) << "the remote process did not end";
  EXPECT_TRUE(status->success());
  { auto done = std::move(*run); }
  // With the last channel and the last sender gone the thread ends ("all
  // clients are closed" when the senders went first) and drops its events.
  bool ended = false;
  for (int i = 0; i < 2 && !ended; ++i) {
    auto next = connection_->events->recv_timeout(std::chrono::seconds(60));
    ended = !next;
    if (next && *next) {
      auto* error = std::get_if<SessionError>(&**next);
      ASSERT_TRUE(error) << "an event other than the error";
      EXPECT_EQ(error->message, "all clients are closed");
    }
  }
  EXPECT_TRUE(ended) << "the session thread did not end";
}

// Where the loss of the connection lands.
enum class Loss {
  // The server's process dies while the shell waits for a line.
  ServerKilled,
  // The server's last bytes reach the client together with the end: the
  // shell's output is not drained yet when the end is seen.
  BytesUnread,
  // The end comes in the middle of a packet: a read is under way.
  PacketCutShort,
  // The connection resets while the client's writes wait to go out.
  WritesBackedUp,
};

// The pid in the line "<pid>:pid" of `text`; 0 when there is none.
pid_t pid_before_marker(const std::string& text) {
  const std::size_t end = text.rfind(":pid\r\n");
  if (end == std::string::npos) return 0;
  std::size_t start = end;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
  if (start == end) return 0;
  return std::stoi(text.substr(start, end - start));
}

// Writes to the command's input until its writes wait: the relay reads
// none of them, so the session's buffers fill and its writes to the
// server stay under way.
void back_writes_up(const pty::FileDescriptor& input, const test_support::TcpRelay& relay) {
  ASSERT_TRUE(input.set_non_blocking(true));
  const std::string chunk(64 * 1024, 'x');
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    const ssize_t n = ::send(input.raw(), chunk.data(), chunk.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EAGAIN) {
      if (relay.client_bytes_unread() >= chunk.size()) return;
      pollfd entry{input.raw(), POLLOUT, 0};
      ::poll(&entry, 1, 100);
    } else {
      ASSERT_GE(n, 0) << "writing the command's input failed before the end";
    }
  }
  FAIL() << "the session's writes never backed up";
}

// As OpenSSH does, the loss of the connection is told at once, on the
// process's terminal (its standard error for a command), and the process
// counts as ended with status 255: wherever the loss lands.
TEST_P(Channels, ALostConnectionIsToldOnThePtyAndEndsWith255) {
  const std::string told = "Connection to 127.0.0.1 closed by remote host.";
  const std::string key = sshd_->make_client_key("relayed");
  const std::pair<Loss, const char*> moments[] = {
      {Loss::ServerKilled, "the server's process is killed"},
      {Loss::BytesUnread, "the server's last bytes are still unread"},
      {Loss::PacketCutShort, "a packet is cut short"},
      {Loss::WritesBackedUp, "the client's writes are backed up"},
  };
  for (const auto& [loss, moment] : moments) {
    SCOPED_TRACE(moment);
    // The connection runs through a relay that breaks it on cue; the
    // server's own death needs none.
    std::unique_ptr<test_support::TcpRelay> relay;
    std::optional<Connection> through;
    Session* on = &session();
    if (loss != Loss::ServerKilled) {
      relay = test_support::TcpRelay::start(sshd_->port());
      ASSERT_TRUE(relay);
      auto relayed = options(key);
      relayed["port"] = std::to_string(relay->port());
      through.emplace(connect_session(relayed, Answers{}));
      ASSERT_TRUE(through->authenticated) << through->error.value_or("");
      on = &*through->session;
    }

    if (loss == Loss::WritesBackedUp) {
      auto run = on->exec("cat >/dev/null");
      ASSERT_TRUE(run) << run.error().to_string();
      relay->stop_reading_client();
      back_writes_up(run->stdin_fd, *relay);
      if (HasFatalFailure()) return;
      relay->end(test_support::TcpRelay::End::Reset);
      const std::string shown = read_until(run->stderr_fd.raw(), told);
      EXPECT_NE(shown.find(told), std::string::npos) << shown;
      auto status = wait_exit(*run->child, std::chrono::seconds(10));
      ASSERT_TRUE(status) << "the command did not end";
      EXPECT_EQ(status->code, 255u);
      EXPECT_TRUE(on->connection_lost());
      continue;
    }

    auto shell =
        on->request_pty("xterm", pty::PtySize{24, 80, 0, 0}, std::string("bash --norc -i"));
    ASSERT_TRUE(shell) << shell.error().to_string();
    PtyIo io(*shell->pty);
    // The shell's parent is the server's process of this connection.
    // (The quotes keep the echo of the line from matching.)
    type(*shell->pty, "echo $PPID:p''id\n");
    const pid_t server = pid_before_marker(io.read_until(":pid\r\n"));
    ASSERT_GT(server, 1) << io.read_until(":pid\r\n");

    const auto lost = std::chrono::steady_clock::now();
    if (loss == Loss::ServerKilled) {
      ASSERT_EQ(::kill(server, SIGKILL), 0);
    } else {
      relay->hold_server_bytes();
      type(*shell->pty, "echo held-$((6*7))\n");
      ASSERT_TRUE(test_support::eventually([&] { return relay->held() > 0; }))
          << "the server sent nothing";
      relay->end(test_support::TcpRelay::End::Close, loss == Loss::PacketCutShort ? 1 : 0);
    }
    EXPECT_NE(io.read_until(told).find(told), std::string::npos) << io.read_until(told);
    auto status = wait_exit(*shell->child, std::chrono::seconds(10));
    ASSERT_TRUE(status) << "the child did not end";
    EXPECT_EQ(status->code, 255u);
    EXPECT_LT(std::chrono::steady_clock::now() - lost, std::chrono::seconds(10));
    EXPECT_TRUE(on->connection_lost());
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, Channels, ::testing::ValuesIn(kBackends), backend_name);

TEST_P(Channels, AgentForwardingReachesTheAgent) {
  const std::string key = sshd_->make_client_key("forwarded");
  auto agent = test_support::SshAgent::start(home_.path() / "agent.sock");
  ASSERT_TRUE(agent) << "ssh-agent did not start";
  ASSERT_TRUE(agent->add(key));
  auto opts = options(key);
  opts["forwardagent"] = "yes";
  opts["identityagent"] = agent->socket();
  Connection forwarding = connect_session(opts, Answers{});
  ASSERT_TRUE(forwarding.authenticated) << forwarding.error.value_or("");
  auto run = forwarding.session->request_pty("xterm", pty::PtySize{24, 200, 0, 0},
                                             std::string("ssh-add -l; echo done-$?"));
  ASSERT_TRUE(run) << run.error().to_string();
  PtyIo io(*run->pty);
  const std::string output = io.read_until("done-");
  if (GetParam() == "libssh") {
    EXPECT_NE(output.find("forwarded"), std::string::npos) << output;
  } else {
    // libssh2 cannot forward: the remote ssh-add finds no agent.
    EXPECT_EQ(output.find("forwarded"), std::string::npos) << output;
  }
}

}  // namespace
}  // namespace ssh::testing
