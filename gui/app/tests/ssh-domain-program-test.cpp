// An SSH domain of the configuration in the GUI under Xvfb, against a local
// sshd whose sessions find no tondrel-tty on their PATH: the window shows
// what the remote command said and how it ended, once, says nothing of
// versions, and a key closes it.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "gui/app/tests/gui-on-desktop.h"
#include "test-support/sshd-server.h"

namespace gui::app::testing {
namespace {

using SshDomainOnDesktop = GuiOnDesktop;

TEST_F(SshDomainOnDesktop, AFarSideWithoutTheProgramShowsTheRemoteCommandsErrorAndStatusOnce) {
  test_support::SshdSettings settings;
  settings.session_env = {"PATH=/usr/bin:/bin"};
  auto sshd = test_support::SshdServer::start(settings);
  if (!sshd) GTEST_SKIP() << "sshd did not start";
  std::string user =
      test_support::run_child({"id", "-un"}).value_or(test_support::ChildOutput{}).out;
  user = user.substr(0, user.find('\n'));
  const auto known_hosts = home_.path() / "known_hosts";
  std::ofstream(known_hosts) << "[127.0.0.1]:" << sshd->port() << " " << sshd->host_public_key()
                             << "\n";
  const std::string key = sshd->make_client_key("gui");
  ASSERT_FALSE(key.empty());
  const auto config = home_.path() / "ssh-domain.lua";
  std::ofstream(config) << "return { ssh_domains = {{ name = 'sshmux', remote_address = '127.0.0.1:"
                        << sshd->port() << "', username = '" << user
                        << "', no_agent_auth = true, ssh_option = { identityfile = '" << key
                        << "', userknownhostsfile = '" << known_hosts.string() << "' } }} }\n";

  auto gui = GuiProcess::start({"--config-file", config.string(), "connect", "sshmux"}, env_);
  ASSERT_TRUE(gui);
  auto windows = wait_for_windows(1);
  ASSERT_EQ(windows.size(), 1u) << "no window; stderr:\n" << gui->err();
  const auto socket = runtime() / ("gui-sock-" + std::to_string(gui->pid()));
  // The rows run together, without blanks: a long line wraps at the
  // window's edge, where a row's last blank is trimmed.
  auto squeezed = [](std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
  };
  const std::string status_told = squeezed("exited with status 127");
  std::string rows;
  std::string text;
  for (const auto until = std::chrono::steady_clock::now() + kStartLimit;
       text.find(status_told) == std::string::npos && std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(100ms)) {
    rows = first_pane_text(socket);
    text = squeezed(rows);
  }
  EXPECT_NE(text.find(squeezed("bash: line 1: tondrel-tty: command not found")), std::string::npos)
      << rows << "\n"
      << gui->err();
  EXPECT_EQ(occurrences(text, status_told), 1u) << rows;
  EXPECT_NE(text.find("remote_corvane_path"), std::string::npos) << rows;
  EXPECT_EQ(text.find(squeezed("same version")), std::string::npos) << rows;
  EXPECT_EQ(text.find("leb128"), std::string::npos) << rows;

  auto early = gui->wait_exit(0ms);
  ASSERT_FALSE(early) << "the window went before a key, status " << *early << "\n" << gui->err();
  ASSERT_TRUE(desktop_->wait_until_active(static_cast<std::uint32_t>(std::stoul(windows.front()))));
  ASSERT_TRUE(test_support::run_child({"xdotool", "key", "Return"}, env_));
  auto status = gui->wait_exit(30s);
  ASSERT_TRUE(status) << "a key did not close the window";
  EXPECT_EQ(*status, 1) << gui->err();
}

}  // namespace
}  // namespace gui::app::testing
