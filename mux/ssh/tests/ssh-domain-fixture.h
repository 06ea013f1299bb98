#pragma once

// A registry with an SSH domain to a loopback sshd for one test: a private
// HOME (empty known_hosts, no agent), a key file with a passphrase that the
// server accepts, and helpers that spawn a pane, type into it and wait for
// what it shows. Tear-down removes the panes and waits for every session
// thread to end before the server stops.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "executor/schedule/spawn.h"
#include "mux/local/local-pane.h"
#include "mux/ssh/remote-ssh-domain.h"
#include "mux/tests/mux-fixture.h"
#include "mux/tests/pane-screen.h"
#include "ssh/session/session.h"
#include "test-support/eventually.h"
#include "test-support/scoped-environment.h"
#include "test-support/sshd-server.h"
#include "test-support/temp-dir.h"

namespace mux::testing {

inline constexpr std::string_view kPassphrase = "pass phrase 1";
// A clipboard write in the server's banner.
inline constexpr std::string_view kHostileBanner = "welcome\x1b]52;c;ZXZpbA==\x07\n";
inline constexpr std::string_view kShownBanner = "welcome\uFFFD]52;c;ZXZpbA==\uFFFD";

class SshDomainTest : public MuxFixture {
 protected:
  void SetUp() override {
    environment_.set("HOME", home_.path().string());
    environment_.set("SSH_AUTH_SOCK", std::nullopt);
    MuxOptions options;
    options.exit_behavior = config::ExitBehavior::Hold;
    options.mux_enable_ssh_agent = false;
    set_options(options);
    MuxFixture::SetUp();
    // The issue banner arrives after authentication; its controls must not
    // reach the pane's terminal.
    test_support::SshdSettings settings;
    settings.extra_config.push_back("Banner " + home_.file("banner", std::string(kHostileBanner)));
    // For the panes of a domain that sends the pane's variable as a request.
    settings.extra_config.push_back("AcceptEnv CORVANE_REMOTE_PANE");
    sshd_ = test_support::SshdServer::start(settings);
    ASSERT_TRUE(sshd_) << "sshd (openssh-server) did not start";
    // A user of our own: the remote shells read no start-up files of the
    // machine's accounts, which may be slow or wait on locks.
    user_ = test_support::ThrowawayUser::create();
    if (!user_) GTEST_SKIP() << "the remote shells need a throwaway user, which needs root";
    key_ = sshd_->make_client_key("pane", std::string(kPassphrase));
    ASSERT_FALSE(key_.empty()) << "ssh-keygen failed";
    // sshd reads the authorized keys as that user.
    std::filesystem::permissions(sshd_->dir(), std::filesystem::perms(0755));
    std::filesystem::permissions(sshd_->dir() / "authorized_keys", std::filesystem::perms(0644));
    known_hosts_ = home_.path().string() + "/known_hosts";
  }

  // The domain keeps its session until the registry lets it go. Each test
  // lets its remote programs end, so that every channel has closed.
  void TearDown() override {
    for (const auto& pane : mux_->iter_panes()) mux_->remove_pane(pane->pane_id());
    drain();
    MuxFixture::TearDown();
    EXPECT_TRUE(test_support::eventually([] { return ssh::live_session_threads() == 0; }))
        << ssh::live_session_threads() << " SSH session threads are still running";
  }

  std::string address() const { return "127.0.0.1:" + std::to_string(sshd_->port()); }

  config::SshDomain domain_record(config::Shell shell = config::Shell::Unknown) const {
    config::SshDomain record;
    record.name = "SSH:test";
    record.remote_address = address();
    record.username = user_->name();
    record.ssh_backend = config::SshBackend::LibSsh;
    record.assume_shell = shell;
    record.ssh_option = {{"identityfile", key_}, {"userknownhostsfile", known_hosts_}};
    return record;
  }

  std::shared_ptr<RemoteSshDomain> add_domain(config::Shell shell = config::Shell::Unknown) {
    auto domain = std::make_shared<RemoteSshDomain>(domain_record(shell));
    mux_->add_domain(domain);
    return domain;
  }

  template <class T>
  T run_task(executor::Task<T> task) {
    auto handle = executor::spawn(std::move(task));
    EXPECT_TRUE(run_until([&] { return handle.is_finished(); })) << "the task did not finish";
    return handle.take();
  }

  std::shared_ptr<LocalPane> spawn(RemoteSshDomain& domain,
                                   std::optional<pty::CommandBuilder> command = std::nullopt,
                                   std::optional<std::string> command_dir = std::nullopt) {
    auto pane = run_task(domain.spawn_pane(kSize, std::move(command), std::move(command_dir)));
    EXPECT_TRUE(pane.has_value()) << pane.error().to_string();
    return pane ? std::dynamic_pointer_cast<LocalPane>(*pane) : nullptr;
  }

  // The visible rows joined by line feeds.
  static std::string screen(const Pane& pane) {
    std::string out;
    for (const std::string& row : visible_rows(pane)) out += row + "\n";
    return out;
  }
  // True once the screen holds `text`.
  bool shows(const Pane& pane, const std::string& text) {
    return run_until([&] { return screen(pane).find(text) != std::string::npos; });
  }
  // True once the rows, put end to end as a wrapped line puts them, hold
  // `text` (what is typed at a long prompt goes on to the next row).
  bool shows_wrapped(const Pane& pane, const std::string& text) {
    return run_until([&] {
      std::string joined;
      for (const std::string& row : visible_rows(pane)) joined += row;
      return joined.find(text) != std::string::npos;
    });
  }
  // True once a row, trailing blanks removed, is exactly `row`.
  bool shows_row(const Pane& pane, const std::string& row) {
    return run_until([&] {
      for (const std::string& line : visible_rows(pane)) {
        if (line == row) return true;
      }
      return false;
    });
  }
  // True once the pane's program has ended and the pane shows `text`. The
  // pane is in no tab, so the test asks it what the registry's pruning
  // would ask.
  bool ended_showing(const Pane& pane, const std::string& text) {
    return run_until([&] {
      (void)pane.is_dead();
      return screen(pane).find(text) != std::string::npos;
    });
  }
  // True once the remote shell answers and prompts again: what is typed
  // before the hand-over goes to the dialogue, so the probe is typed again
  // every second until its answer shows; what is typed before the next
  // prompt would be echoed ahead of it, and its output land on the
  // prompt's row.
  bool shell_ready(const Pane& pane) {
    auto next_try = std::chrono::steady_clock::now();
    bool answered = false;
    return run_until([&] {
      if (!answered && std::chrono::steady_clock::now() >= next_try) {
        (void)pane.write_input("echo shell-$((6*7))\r");
        next_try += std::chrono::seconds(1);
      }
      const std::vector<std::string> rows = visible_rows(pane);
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] != "shell-42") continue;
        answered = true;
        // "$ " of sh or "bash-5.2$ ", trailing blanks removed.
        if (i + 1 < rows.size() && rows[i + 1].ends_with("$")) return true;
      }
      return false;
    });
  }
  void type(const Pane& pane, std::string_view text) {
    ASSERT_TRUE(pane.write_input(text).has_value());
  }

  // Answers the host question and the passphrase, as a user would.
  void log_in(const Pane& pane) {
    ASSERT_TRUE(shows(pane, "Enter [y/n]>")) << screen(pane);
    type(pane, "yes\r");
    ASSERT_TRUE(shows(pane, "assphrase")) << screen(pane);
    type(pane, std::string(kPassphrase) + "\r");
  }
  // log_in, then waits for the remote shell.
  void log_in_to_shell(const Pane& pane) {
    log_in(pane);
    ASSERT_TRUE(shell_ready(pane)) << screen(pane);
  }

  static constexpr TerminalSize kSize{24, 80, 0, 0, 0};

  test_support::TempDir home_;
  test_support::ScopedEnvironment environment_;
  std::unique_ptr<test_support::SshdServer> sshd_;
  std::unique_ptr<test_support::ThrowawayUser> user_;
  std::string key_;
  std::string known_hosts_;
};

}  // namespace mux::testing
