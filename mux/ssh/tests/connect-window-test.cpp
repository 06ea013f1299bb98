// The connection-window dialogue of an SSH session against a loopback sshd,
// answered by typing into the window's pane.

#include <gtest/gtest.h>

#include "mux/connect-ui/tests/connection-window-fixture.h"
#include "mux/ssh/connect-with-ui.h"
#include "ssh/session/session.h"
#include "test-support/eventually.h"
#include "test-support/scoped-environment.h"
#include "test-support/sshd-server.h"
#include "test-support/temp-dir.h"

namespace mux::testing {
namespace {

// Each test runs the blocking connect call on a worker and plays the user from its own thread,
// since the call cannot finish until its questions have been typed at. SetUp starts a server and
// makes a client key locked with this passphrase; the test then answers the prompts in the order
// the window shows them and collects the outcome as one string, "connected" or the error's text.
// TearDown waits until no session thread is left.
constexpr std::string_view kPassphrase = "window phrase";

class SshConnectWindowTest : public ConnectionWindowTest {
 protected:
  void SetUp() override {
    // Set before the base set-up, so that nothing started there sees the real home or an agent,
    // whose keys could log in without the passphrase prompt.
    environment_.set("HOME", home_.path().string());
    environment_.set("SSH_AUTH_SOCK", std::nullopt);
    ConnectionWindowTest::SetUp();
    sshd_ = test_support::SshdServer::start();
    ASSERT_TRUE(sshd_) << "sshd (openssh-server) did not start";
    key_ = sshd_->make_client_key("window", std::string(kPassphrase));
    ASSERT_FALSE(key_.empty());
  }
  void TearDown() override {
    ConnectionWindowTest::TearDown();
    EXPECT_TRUE(test_support::eventually([] { return ssh::live_session_threads() == 0; }))
        << ssh::live_session_threads() << " SSH session threads are still running";
  }

  SshOptionMap options() const {
    // The known-hosts path lies in the fresh temporary home, so the server is unknown and the
    // trust question comes up. The assignments below replace entries of the same name.
    SshOptionMap out = sshd_->client_options(home_.path().string() + "/known_hosts");
    out["corvane_ssh_backend"] = "libssh";
    out["identityfile"] = key_;
    return out;
  }

  // Members are destroyed in reverse order: the server goes before the directory that HOME and the
  // known-hosts path point into.
  test_support::TempDir home_;
  test_support::ScopedEnvironment environment_;
  std::unique_ptr<test_support::SshdServer> sshd_;
  std::string key_;
};

TEST_F(SshConnectWindowTest, TrustAndAHiddenPassphraseGiveTheSession) {
  ConnectionUI ui = open_window();
  auto connected = on_worker([this, ui] {
    auto session = ssh_connect_with_ui(options(), ui);
    return session.has_value() ? std::string("connected") : session.error().to_string();
  });
  auto window = window_showing("Connecting to 127.0.0.1 using SSH");
  ASSERT_TRUE(window);
  window_showing("is not yet trusted.");
  window_showing("Enter [y/n]>");
  type(*window, "y");
  press_enter(*window);
  window_showing("assphrase");
  type(*window, kPassphrase);
  std::string keys;
  // One key sign for each of the 13 characters, so a lost or doubled keystroke shows.
  for (std::size_t i = 0; i < kPassphrase.size(); ++i) keys += "\U0001F511";
  // The prompt names the key: the keys typed go on to the next row.
  EXPECT_TRUE(run_until([&] {
    std::string joined;
    for (const std::string& row : visible_rows(*window)) joined += row;
    return joined.find(keys) != std::string::npos;
  })) << "the typed keys are not shown";
  EXPECT_EQ(find_showing(std::string(kPassphrase)), nullptr) << "the passphrase was shown";
  press_enter(*window);
  EXPECT_EQ(result_of(connected), "connected");
  ui.close();
}

TEST_F(SshConnectWindowTest, DecliningTheHostFailsAndSaysWhy) {
  ConnectionUI ui = open_window();
  auto connected = on_worker([this, ui] {
    auto session = ssh_connect_with_ui(options(), ui);
    return session.has_value() ? std::string("connected") : session.error().to_string();
  });
  auto window = window_showing("Enter [y/n]>");
  ASSERT_TRUE(window);
  type(*window, "n");
  press_enter(*window);
  const std::string error = result_of(connected);
  EXPECT_NE(error.find("user declined to trust host"), std::string::npos) << error;
  EXPECT_TRUE(window_showing("Failed: "));
  EXPECT_TRUE(window_showing("user declined to trust host"));
  ui.close();
}

}  // namespace
}  // namespace mux::testing
