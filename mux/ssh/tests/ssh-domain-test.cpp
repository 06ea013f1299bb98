// SSH domain panes against a loopback sshd: the dialogue in the pane, the
// remote shell with its variables and size, the exit status, the refused
// host key, and a POSIX domain's directory and environment.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "mux/ssh/tests/ssh-domain-fixture.h"
#include "test-support/capture-logger.h"
#include "test-support/log-level.h"

namespace mux::testing {
namespace {

class ClipboardSpy final : public term::Clipboard {
 public:
  errors::Result<void> set_contents(term::ClipboardSelection,
                                    std::optional<std::string> text) override {
    std::lock_guard lock(mutex);
    sets.push_back(text.value_or(""));
    return {};
  }
  std::mutex mutex;
  std::vector<std::string> sets;
};

// A POSIX domain: the server refuses environment requests (no AcceptEnv),
// so the pane's variables reach the login shell on its command line.
TEST_F(SshDomainTest, ThePaneAsksTrustAndPassphraseThenRunsTheRemoteShell) {
  auto& logger = test_support::CaptureLogger::instance();
  test_support::LogLevelGuard everything(logging::Level::Trace);
  logger.clear();
  auto domain = add_domain(config::Shell::Posix);
  auto pane = spawn(*domain, pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"}));
  ASSERT_TRUE(pane);
  auto clipboard = std::make_shared<ClipboardSpy>();
  pane->set_clipboard(clipboard);
  ASSERT_TRUE(shows(*pane, "SSH host " + address() + " is not yet trusted.\nFingerprint: "))
      << screen(*pane);
  ASSERT_TRUE(shows(*pane, "Enter [y/n]>")) << screen(*pane);
  type(*pane, "yes\r");
  ASSERT_TRUE(shows(*pane, "assphrase")) << screen(*pane);
  // Each typed column shows as one key, never as the text.
  type(*pane, kPassphrase);
  std::string keys;
  for (std::size_t i = 0; i < kPassphrase.size(); ++i) keys += "\U0001F511";
  ASSERT_TRUE(shows_wrapped(*pane, keys)) << screen(*pane);
  EXPECT_EQ(screen(*pane).find(kPassphrase), std::string::npos) << screen(*pane);
  type(*pane, "\r");
  EXPECT_TRUE(shows(*pane, std::string(kShownBanner))) << screen(*pane);
  EXPECT_TRUE(clipboard->sets.empty()) << "the server's banner reached the clipboard";
  ASSERT_TRUE(shell_ready(*pane)) << screen(*pane);
  for (const auto& record : logger.records()) {
    EXPECT_EQ(record.message.find(kPassphrase), std::string::npos)
        << "logged under " << record.target << ": " << record.message;
  }

  type(*pane, "echo \"pane=$CORVANE_REMOTE_PANE\"\r");
  EXPECT_TRUE(shows_row(*pane, "pane=" + std::to_string(pane->pane_id()))) << screen(*pane);

  ASSERT_TRUE(pane->resize(TerminalSize{30, 100, 0, 0, 0}).has_value());
  type(*pane, "stty size\r");
  EXPECT_TRUE(shows_row(*pane, "30 100")) << screen(*pane);

  type(*pane, "exit 3\r");
  EXPECT_TRUE(ended_showing(*pane, "Exited with code 3")) << screen(*pane);
}

TEST_F(SshDomainTest, AChangedHostKeyIsRefusedWithTheWarning) {
  {
    // Another key recorded for this host.
    const std::string other = sshd_->make_client_key("other", "", false);
    std::ifstream pub(other + ".pub");
    std::string type, blob;
    pub >> type >> blob;
    std::ofstream known(known_hosts_);
    known << "[127.0.0.1]:" << sshd_->port() << " " << type << " " << blob << "\n";
  }
  auto domain = add_domain();
  auto pane = spawn(*domain);
  ASSERT_TRUE(pane);
  ASSERT_TRUE(shows(*pane, "Host key verification failed")) << screen(*pane);
  const std::string text = screen(*pane);
  for (const std::string& expected :
       {std::string("REMOTE HOST IDENTIFICATION CHANGED"),
        std::string("SOMEONE MAY BE DOING SOMETHING NASTY!"),
        std::string("Please contact your system administrator"),
        "The host is " + address() + ", and its fingerprint is", known_hosts_}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  EXPECT_EQ(text.find("Enter [y/n]>"), std::string::npos) << text;
  // Nothing was added to the known hosts.
  std::ifstream known(known_hosts_);
  std::string line;
  int lines = 0;
  while (std::getline(known, line)) ++lines;
  EXPECT_EQ(lines, 1);
}

TEST_F(SshDomainTest, APosixDomainRunsInTheDirectoryWithTheVariables) {
  auto domain = add_domain(config::Shell::Posix);
  const std::string dir = home_.dir("my dir");
  // Where the remote user may go.
  std::filesystem::permissions(home_.path(), std::filesystem::perms(0755));
  std::filesystem::permissions(dir, std::filesystem::perms(0755));
  auto command = pty::CommandBuilder::from_argv({"sh", "-c", "pwd; printenv NAME"});
  command.env("NAME", "O'Brien");
  auto pane = spawn(*domain, std::move(command), dir);
  ASSERT_TRUE(pane);
  log_in(*pane);
  EXPECT_TRUE(shows_row(*pane, dir)) << screen(*pane);
  EXPECT_TRUE(shows_row(*pane, "O'Brien")) << screen(*pane);
  EXPECT_TRUE(ended_showing(*pane, "completed")) << screen(*pane);
}

// The server's process of the connection is killed under a live shell: the
// pane says so at once, as OpenSSH does, and its program ends with 255.
TEST_F(SshDomainTest, ALostConnectionIsToldInThePaneAtOnce) {
  auto domain = add_domain();
  auto pane = spawn(*domain);
  ASSERT_TRUE(pane);
  log_in_to_shell(*pane);
  // The shell's parent; the quotes keep the typed line from matching.
  type(*pane, "echo $PPID:p''id\r");
  std::optional<pid_t> server;
  ASSERT_TRUE(run_until([&] {
    for (const std::string& row : visible_rows(*pane)) {
      if (row.size() > 4 && row.ends_with(":pid") && std::isdigit(static_cast<unsigned char>(row[0]))) {
        server = std::stoi(row);
        return true;
      }
    }
    return false;
  })) << screen(*pane);
  EXPECT_FALSE(domain->connection_lost());
  ASSERT_EQ(::kill(*server, SIGKILL), 0);
  EXPECT_TRUE(ended_showing(*pane, "Connection to 127.0.0.1 closed by remote host.")) << screen(*pane);
  EXPECT_TRUE(domain->connection_lost());
  EXPECT_FALSE(domain->last_connection_failed());
  // Whatever the configuration says, the notice stays until a key, with
  // nothing of the process's exit added.
  EXPECT_EQ(pane->exit_behavior(), config::ExitBehavior::CloseOnCleanExit);
  EXPECT_TRUE(run_until([&] { return !pane->is_dead() && pane->close_failed_connection(); }))
      << screen(*pane);
  drain();
  EXPECT_EQ(screen(*pane).find("Exited with code"), std::string::npos) << screen(*pane);
}

// Three wrong passwords, as OpenSSH takes them: each refusal said, then the
// server's refusal as a plain line, and the pane's program fails.
TEST_F(SshDomainTest, WrongPasswordsAreAskedAgainThenRefusedPlainly) {
  test_support::SshdSettings settings;
  settings.passwords = true;
  auto server = test_support::SshdServer::start(settings);
  ASSERT_TRUE(server) << "sshd did not start";
  config::SshDomain record = domain_record();
  record.remote_address = "127.0.0.1:" + std::to_string(server->port());
  record.ssh_option = {{"identityfile", home_.path().string() + "/no-key"},
                       {"userknownhostsfile", known_hosts_}};
  auto domain = std::make_shared<RemoteSshDomain>(record);
  mux_->add_domain(domain);
  auto pane = spawn(*domain);
  ASSERT_TRUE(pane);
  ASSERT_TRUE(shows(*pane, "Enter [y/n]>")) << screen(*pane);
  type(*pane, "yes\r");
  for (int attempt = 0; attempt < 3; ++attempt) {
    ASSERT_TRUE(run_until([&] {
      const std::string text = screen(*pane);
      std::size_t count = 0;
      for (std::size_t at = text.find("Password:"); at != std::string::npos; at = text.find("Password:", at + 1)) ++count;
      return count == static_cast<std::size_t>(attempt) + 1;
    })) << screen(*pane);
    type(*pane, "wrong\r");
  }
  EXPECT_TRUE(ended_showing(*pane, "Permission denied (publickey,password).")) << screen(*pane);
  // Held until a key, with nothing of the process's exit added.
  EXPECT_TRUE(run_until([&] { return !pane->is_dead() && pane->close_failed_connection(); }))
      << screen(*pane);
  drain();
  EXPECT_EQ(screen(*pane).find("exit cleanly"), std::string::npos) << screen(*pane);
  const std::vector<std::string> rows = visible_rows(*pane);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Permission denied, please try again."), 2) << screen(*pane);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Permission denied (publickey,password)."), 1) << screen(*pane);
  EXPECT_EQ(screen(*pane).find("Error:"), std::string::npos) << screen(*pane);
  EXPECT_TRUE(domain->last_connection_failed());
}

// A mistyped passphrase in the pane, as `tondrel-tty ssh` shows it: the key
// is named and asked again, so the passphrase typed again opens it; after
// the last try two lines tell that the next prompt is the server's. The
// server never sees a passphrase as a password.
TEST_F(SshDomainTest, AMistypedPassphraseIsAskedAgainAndTheServersPasswordIsToldApart) {
  test_support::SshdSettings settings;
  settings.passwords = true;
  settings.log_attempts = true;
  auto server = test_support::SshdServer::start(settings);
  ASSERT_TRUE(server) << "sshd did not start";
  const std::string key = server->make_client_key("typo", std::string(kPassphrase));
  ASSERT_FALSE(key.empty());
  std::filesystem::permissions(server->dir(), std::filesystem::perms(0755));
  std::filesystem::permissions(server->dir() / "authorized_keys", std::filesystem::perms(0644));
  // A domain of its own for each dialogue: a domain's later panes share its session.
  auto spawn_in_new_domain = [&](const std::string& name) {
    config::SshDomain record = domain_record();
    record.name = name;
    record.remote_address = "127.0.0.1:" + std::to_string(server->port());
    record.ssh_option = {{"identityfile", key}, {"userknownhostsfile", known_hosts_}};
    auto domain = std::make_shared<RemoteSshDomain>(record);
    mux_->add_domain(domain);
    return spawn(*domain, pty::CommandBuilder::from_argv({"sh"}));
  };
  const std::string asked = "Enter passphrase for key '" + key + "':";
  auto count_of = [](const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
  };

  auto pane = spawn_in_new_domain("SSH:once");
  ASSERT_TRUE(pane);
  ASSERT_TRUE(shows(*pane, "Enter [y/n]>")) << screen(*pane);
  type(*pane, "yes\r");
  ASSERT_TRUE(shows(*pane, asked)) << screen(*pane);
  type(*pane, "mistyped\r");
  ASSERT_TRUE(run_until([&] { return count_of(screen(*pane), asked) == 2; })) << screen(*pane);
  type(*pane, std::string(kPassphrase) + "\r");
  ASSERT_TRUE(shell_ready(*pane)) << screen(*pane);
  EXPECT_EQ(screen(*pane).find("Password"), std::string::npos) << screen(*pane);
  EXPECT_EQ(server->log().find("password"), std::string::npos) << server->log();
  type(*pane, "exit\r");
  EXPECT_TRUE(ended_showing(*pane, "completed")) << screen(*pane);

  // Three wrong ones, then the server's password, told apart.
  const std::size_t logged_before = server->log().size();
  auto second = spawn_in_new_domain("SSH:thrice");
  ASSERT_TRUE(second);
  for (std::size_t tries = 1; tries <= 3; ++tries) {
    ASSERT_TRUE(run_until([&] { return count_of(screen(*second), asked) == tries; })) << screen(*second);
    type(*second, "mistyped\r");
  }
  const std::string told = "The next prompt is the server's, for the password of " + user_->name() + "@127.0.0.1.";
  ASSERT_TRUE(shows_row(*second, "The key " + key + " was not unlocked.")) << screen(*second);
  ASSERT_TRUE(shows_row(*second, told)) << screen(*second);
  ASSERT_TRUE(shows(*second, told + "\nPassword:")) << screen(*second);
  type(*second, user_->password() + "\r");
  ASSERT_TRUE(shell_ready(*second)) << screen(*second);
  const std::string logged = server->log().substr(logged_before);
  EXPECT_EQ(logged.find("Failed password"), std::string::npos) << logged;
  EXPECT_NE(logged.find("Accepted password"), std::string::npos) << logged;
  type(*second, "exit\r");
  EXPECT_TRUE(ended_showing(*second, "completed")) << screen(*second);
}

// A jump host that is down: the pane says so, and the target, which would
// take the key, is never reached around it.
TEST_F(SshDomainTest, AJumpHostGivenAsAnOptionIsNeverGoneAround) {
  std::uint16_t down = 0;
  {
    auto spare = test_support::SshdServer::start();
    ASSERT_TRUE(spare);
    down = spare->port();
  }
  config::SshDomain record = domain_record();
  record.ssh_option["proxyjump"] = "127.0.0.1:" + std::to_string(down);
  auto domain = std::make_shared<RemoteSshDomain>(record);
  mux_->add_domain(domain);
  auto pane = spawn(*domain);
  ASSERT_TRUE(pane);
  EXPECT_TRUE(ended_showing(*pane, "Error: jump host 127.0.0.1:" + std::to_string(down) + ": "))
      << screen(*pane);
  EXPECT_NE(screen(*pane).find("Connection refused"), std::string::npos) << screen(*pane);
  EXPECT_EQ(screen(*pane).find("assphrase"), std::string::npos) << screen(*pane);
}

TEST_F(SshDomainTest, ALaterPaneSharesTheSessionWithoutADialogue) {
  auto domain = add_domain();
  auto first = spawn(*domain);
  ASSERT_TRUE(first);
  // Named after where it goes while it connects, and after, as long as
  // the remote programs set no title.
  const std::string destination = "ssh " + user_->name() + "@127.0.0.1";
  EXPECT_EQ(first->get_title(), destination);
  log_in_to_shell(*first);
  EXPECT_EQ(first->get_title(), destination);
  type(*first, "echo first-ready\r");
  ASSERT_TRUE(shows_row(*first, "first-ready")) << screen(*first);

  auto second = spawn(*domain, pty::CommandBuilder::from_argv(
                                   {"sh", "-c", "echo \"second=$CORVANE_REMOTE_PANE\""}));
  ASSERT_TRUE(second);
  EXPECT_TRUE(shows_row(*second, "second=" + std::to_string(second->pane_id())))
      << screen(*second);
  EXPECT_EQ(screen(*second).find("Enter [y/n]>"), std::string::npos);
  EXPECT_EQ(second->get_title(), destination);
  EXPECT_TRUE(ended_showing(*second, "completed")) << screen(*second);
  type(*first, "exit\r");
  EXPECT_TRUE(ended_showing(*first, "completed")) << screen(*first);
}

}  // namespace
}  // namespace mux::testing
