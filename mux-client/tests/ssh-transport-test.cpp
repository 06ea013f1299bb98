// The SSH transport against a real sshd on this machine, running the real
// front end's proxy onto the real server program: a client domain attached
// over it mirrors a remote bash pane and types into it; an override command
// runs unchanged and its standard error reaches the log.

#include <gtest/gtest.h>

#include "executor/schedule/block-on.h"
#include "mux-client/client/ssh-connect.h"
#include "mux-client/tests/client-mux-fixture.h"
#include "mux-client/tests/remote-host.h"
#include "mux/tab/tab.h"
#include "ssh/session/session.h"
#include "test-support/capture-logger.h"
#include "test-support/eventually.h"

namespace mux_client {
namespace {

// Follows the SSH transport from the choice of the remote command line up to a live mirrored pane.
// The table test needs no server. The fixture starts a remote host for the others and points HOME
// and the shared SSH domain at it. They then connect either through a whole client domain or
// through a bare ClientConnection, and judge what ran by captured log records as well as by
// results.
TEST(SshProxyCommand, TheRemoteCommandLine) {
  struct Case {
    std::optional<std::string> remote_path;
    std::optional<std::string> override_command;
    bool initial;
    std::string expected;
  };
  // An override wins over everything else: the last row has a remote path and is not initial, yet
  // yields plain "nc -U /x" with neither the path nor --no-auto-start. Without one, the path
  // replaces the program name, and a connection that is not initial gains --no-auto-start.
  const Case cases[] = {
      {std::nullopt, std::nullopt, true, "tondrel-tty cli --prefer-mux proxy"},
      {std::nullopt, std::nullopt, false, "tondrel-tty cli --prefer-mux --no-auto-start proxy"},
      {"/opt/t/bin/tondrel-tty", std::nullopt, true, "/opt/t/bin/tondrel-tty cli --prefer-mux proxy"},
      {"/opt/t/bin/tondrel-tty", "nc -U /x", false, "nc -U /x"},
  };
  for (const Case& c : cases) {
    config::SshDomain domain;
    domain.remote_corvane_path = c.remote_path;
    domain.override_proxy_command = c.override_command;
    EXPECT_EQ(ssh_proxy_command(domain, c.initial), c.expected);
  }
}

class SshTransportTest : public ClientMuxTest {
 protected:
  // A failed assertion here skips the test body but not TearDown, which therefore has to cope with
  // a null remote_.
  void SetUp() override {
    ClientMuxTest::SetUp();
    std::string failure;
    remote_ = RemoteHost::start({"-n"}, failure);
    ASSERT_NE(remote_, nullptr) << failure;
    // The ssh_config, key and known host key are found through HOME. With no agent socket either,
    // the outcome does not depend on the SSH set-up of whoever runs the tests.
    env_.set("HOME", remote_->local_home());
    env_.set("SSH_AUTH_SOCK", std::nullopt);
    ssh_.name = "sshmux";
    ssh_.remote_address = remote_->ssh_address();
    ssh_.username = remote_->user();
    ssh_.ssh_backend = config::SshBackend::LibSsh;
  }

  // The order matters: detaching lets the remote proxy go, and the session threads are waited for
  // while the remote host still exists. The wait is an EXPECT so that a timeout still releases the
  // host and the mux.
  void TearDown() override {
    detach_domain();
    // The session thread ends once the remote proxy has gone.
    EXPECT_TRUE(wait_until([] { return ssh::live_session_threads() == 0; }, std::chrono::seconds(60)))
        << ssh::live_session_threads() << " SSH session threads are still running";
    remote_.reset();
    shutdown_mux();
  }

  // Matches a part of a message, among the records the logger holds at this moment. It does not
  // wait, so text that may arrive late needs wait_until around it.
  bool logged(std::string_view target, std::string_view text) {
    for (const auto& record : test_support::CaptureLogger::instance().records_for(std::string(target))) {
      if (record.message.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::unique_ptr<RemoteHost> remote_;
  config::SshDomain ssh_;
};

TEST_F(SshTransportTest, AClientDomainOverSshMirrorsARemoteBashPaneAndTypesIntoIt) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  domain_ = ClientDomain::make_new(ssh_);
  mux_->add_domain(domain_);
  auto attached = run(domain_->attach(std::nullopt));
  ASSERT_TRUE(attached.has_value()) << attached.error().to_string() << "\n" << remote_->server_log();
  // The front end found by its name on the remote PATH.
  EXPECT_TRUE(logged("corvane_client::client", "going to run tondrel-tty cli --prefer-mux proxy"));

  auto builder = mux_->new_empty_window();
  // Bash skips its start-up files, which could otherwise change the prompt that the rows below are
  // compared with.
  auto tab = run(domain_->spawn(mux::TerminalSize{24, 80, 0, 0, 96},
                                pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"}),
                                std::nullopt, builder.window_id));
  ASSERT_TRUE(tab.has_value()) << tab.error().to_string();
  // The cast proves that the tab holds a client-side mirror and not a pane of another kind.
  auto pane = std::dynamic_pointer_cast<ClientPane>((*tab)->get_active_pane());
  ASSERT_NE(pane, nullptr);
  // Reads one row, counted from the top of the viewport, through a half-open range: with top 0,
  // offset 1 asks for {1, 2}. No lines gives an empty string, so polling goes on until the content
  // arrives.
  auto row = [&](int offset) {
    const auto top = pane->get_dimensions().physical_top;
    auto [first, lines] = pane->get_lines({top + offset, top + offset + 1});
    return lines.empty() ? std::string() : trimmed(lines[0]);
  };
  ASSERT_TRUE(wait_until([&] { return row(0) == "$"; })) << "no prompt in the cache: " << row(0);
  for (char c : std::string("echo over-ssh")) {
    ASSERT_TRUE(pane->key_down(input_types::KeyCode::Char(c), {}));
  }
  ASSERT_TRUE(pane->key_down(input_types::KeyCode::Char(U'\r'), {}));
  // Row 0 keeps the prompt with the typed text, row 1 has the output, and the new prompt on row 2
  // shows that the command has finished.
  EXPECT_TRUE(wait_until([&] { return row(1) == "over-ssh" && row(2) == "$"; }))
      << "the typed command did not run: " << row(0) << " | " << row(1);
}

TEST_F(SshTransportTest, AnOverrideCommandRunsUnchangedAndItsStandardErrorIsLogged) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  // The note goes to standard error because standard output carries the proxy's protocol stream.
  ssh_.override_proxy_command =
      "echo note-from-remote >&2; " + (RemoteHost::program_dir() / "tondrel-tty").string() +
      " cli --prefer-mux --no-auto-start proxy";
  ClientConnection connection(ssh_);
  auto connected = connection.connect(true, mux::ConnectionUI::new_headless(), false);
  ASSERT_TRUE(connected.has_value()) << connected.error().to_string();
  ASSERT_NE(connection.stream, nullptr);
  EXPECT_EQ(connection.stream->debug_name(), "SshStream {...}");
  EXPECT_TRUE(logged("corvane_client::client", "going to run " + *ssh_.override_proxy_command));

  // The connection moves into the client and is not used again here. The version request needs an
  // answer, so it tests the stream in both directions.
  auto client = Client::from_connection(std::nullopt, std::move(connection));
  auto version = run(client.get_codec_version());
  ASSERT_TRUE(version.has_value()) << version.error().to_string();
  EXPECT_EQ(version->codec_vers, codec::CODEC_VERSION);
  // Standard error arrives apart from the reply just awaited and may be logged after it, hence the
  // polling.
  EXPECT_TRUE(wait_until([&] { return logged("corvane_client::client", "ssh stderr: note-from-remote\n"); }))
      << "the remote standard error was not logged";
}

TEST_F(SshTransportTest, AnUnknownHostKeyFailsHeadlessWithoutRunningAnything) {
  // Without the host key the session asks whether to trust it, which a
  // headless UI cannot answer.
  std::filesystem::remove(std::filesystem::path(remote_->local_home()) / ".ssh" / "known_hosts");
  ClientConnection connection(ssh_);
  auto connected = connection.connect(true, mux::ConnectionUI::new_headless(), false);
  ASSERT_FALSE(connected.has_value());
  EXPECT_EQ(connection.stream, nullptr);
  EXPECT_FALSE(logged("corvane_client::client", "going to run"));
}

}  // namespace
}  // namespace mux_client
