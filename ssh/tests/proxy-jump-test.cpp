// ProxyJump against two real sshd on 127.0.0.1, one the jump host, over
// both back ends, beside OpenSSH's ssh on the same cases.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "ssh-config/ssh-config.h"
#include "ssh/tests/sshd-fixture.h"
#include "ssh/transport/jump-host.h"
#include "test-support/command-output.h"

namespace ssh::testing {
namespace {

using test_support::command_output;
using test_support::shell_quote;

TEST(ProxyJumpValue, ListsAreReadInOrder) {
  struct Case {
    std::string value;
    std::vector<JumpHost> jumps;
  };
  const Case cases[] = {
      {"bastion", {{"bastion", std::nullopt, std::nullopt}}},
      {"alice@bastion:2222", {{"bastion", "alice", 2222}}},
      {"ssh://bob@gw:22,inner", {{"gw", "bob", 22}, {"inner", std::nullopt, std::nullopt}}},
      {"[fe80::1]:2200", {{"fe80::1", std::nullopt, 2200}}},
      {"a@b@c", {{"c", "a@b", std::nullopt}}},
      {"none", {}},
  };
  for (const Case& c : cases) {
    auto parsed = parse_proxy_jump(c.value);
    ASSERT_TRUE(parsed) << c.value << ": " << parsed.error().to_string();
    EXPECT_EQ(*parsed, c.jumps) << c.value;
  }
  for (std::string bad : {"", "a,,b", "host:", "host:port", "host:70000", "@host", "-oProxyCommand=x", "[::1"}) {
    auto parsed = parse_proxy_jump(bad);
    EXPECT_FALSE(parsed) << bad;
    if (!parsed) {
      EXPECT_TRUE(parsed.error().to_string().starts_with("bad ProxyJump host")) << parsed.error().to_string();
    }
  }
}

class ProxyJump : public SshdTest {
 protected:
  // ~/.ssh/config naming the jump host "jump" at `port`, with its key.
  void write_user_config(std::uint16_t port, const std::string& key) {
    home_.file(".ssh/config", "Host jump\n  HostName 127.0.0.1\n  Port " + std::to_string(port) +
                                  "\n  IdentityFile " + key + "\n  UserKnownHostsFile " +
                                  known_hosts_ + "\n");
  }

  // The target's options, its jump host `jump` named by ProxyJump.
  std::map<std::string, std::string> target_options(const std::string& jump) {
    if (target_key_.empty()) target_key_ = sshd_->make_client_key("target");
    auto out = options(target_key_);
    out["proxyjump"] = jump;
    return out;
  }

  // What OpenSSH's ssh returns for the same target and jump, run without
  // questions; none when ssh is missing.
  std::optional<int> openssh_status(const std::string& jump_key) {
    if (!command_output("command -v ssh")) return std::nullopt;
    const std::string config = home_.file(
        "openssh-config", "Host jump\n  HostName 127.0.0.1\n  Port " + std::to_string(jump_port_) +
                              "\n  IdentityFile " + jump_key + "\n");
    const std::string common = " -F " + shell_quote(config) +
                               " -o BatchMode=yes -o StrictHostKeyChecking=no -o UserKnownHostsFile=" +
                               shell_quote(home_.path().string() + "/openssh-known") + " ";
    auto out = command_output("ssh" + common + "-J jump -p " + std::to_string(sshd_->port()) +
                              " -i " + shell_quote(target_key_) +
                              " 127.0.0.1 true </dev/null >/dev/null 2>&1; echo $?");
    if (!out) return std::nullopt;
    return std::stoi(*out);
  }

  std::string target_key_;
  std::uint16_t jump_port_ = 0;
};

TEST_P(ProxyJump, TheTargetIsReachedThroughTheJumpHost) {
  // Each hop asks about its host once; the second hop to the same jump
  // host finds the key the first recorded.
  for (std::string jump : {"jump", "jump,jump"}) {
    SCOPED_TRACE(jump);
    std::filesystem::remove(known_hosts_);
    test_support::SshdSettings settings;
    auto jump_server = test_support::SshdServer::start(settings);
    ASSERT_TRUE(jump_server) << "the jump host's sshd did not start";
    write_user_config(jump_server->port(), jump_server->make_client_key("jump"));

    Connection result = connect_session(target_options(jump), Answers{});
    ASSERT_TRUE(result.authenticated) << result.error.value_or("");
    ASSERT_EQ(result.questions.size(), 2u);
    EXPECT_NE(result.questions[0].find(std::to_string(jump_server->port())), std::string::npos)
        << result.questions[0];
    EXPECT_NE(result.questions[1].find(std::to_string(sshd_->port())), std::string::npos)
        << result.questions[1];

    auto ran = result.session->exec("echo through-$((40+2))");
    ASSERT_TRUE(ran) << ran.error().to_string();
    EXPECT_EQ(read_all(ran->stdout_fd.raw()), "through-42\n");
    EXPECT_EQ(wait_exit(*ran->child).value_or(pty::ExitStatus{99, std::nullopt}).code, 0u);
  }
}

// Would the session go round the jump host, these would connect: the
// target itself accepts the key.
TEST_P(ProxyJump, AJumpThatFailsFailsTheConnection) {
  struct Case {
    std::string name;
    std::vector<std::string> jump_config;  // none: no jump server at all
    std::string error;
  };
  const Case cases[] = {
      {"the jump host is down", {}, "Connection refused"},
      {"the jump host forwards nothing", {"AllowTcpForwarding no", "DisableForwarding yes"},
       "opening a channel to 127.0.0.1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<test_support::SshdServer> jump_server;
    std::string jump_key;
    if (c.name == "the jump host is down") {
      // A port nobody listens on.
      auto spare = test_support::SshdServer::start();
      ASSERT_TRUE(spare);
      jump_key = spare->make_client_key("jump");
      // Kept beyond the server's end.
      std::filesystem::copy_file(jump_key, home_.path() / "down-key");
      jump_key = (home_.path() / "down-key").string();
      ::chmod(jump_key.c_str(), 0600);
      jump_port_ = spare->port();
      spare.reset();
    } else {
      test_support::SshdSettings settings;
      settings.extra_config = c.jump_config;
      jump_server = test_support::SshdServer::start(settings);
      ASSERT_TRUE(jump_server);
      jump_key = jump_server->make_client_key("jump");
      jump_port_ = jump_server->port();
    }
    write_user_config(jump_port_, jump_key);
    Connection result = connect_session(target_options("jump"), Answers{});
    EXPECT_FALSE(result.authenticated);
    const std::string error = result.error.value_or("");
    EXPECT_TRUE(error.starts_with("jump host jump: ")) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    if (auto status = openssh_status(jump_key)) {
      EXPECT_EQ(*status, 255) << "OpenSSH's ssh";
    }
  }
}

// The user's ssh_config names the jump for the target's Host section; the
// jump host is down, so the connection fails rather than go straight on.
TEST_P(ProxyJump, AJumpNamedInSshConfigIsFollowed) {
  std::uint16_t down = 0;
  {
    auto spare = test_support::SshdServer::start();
    ASSERT_TRUE(spare);
    down = spare->port();
  }
  target_key_ = sshd_->make_client_key("target");
  home_.file(".ssh/config", "Host via-jump\n  HostName 127.0.0.1\n  Port " + std::to_string(sshd_->port()) +
                                "\n  IdentityFile " + target_key_ + "\n  UserKnownHostsFile " + known_hosts_ +
                                "\n  ProxyJump jump\nHost jump\n  HostName 127.0.0.1\n  Port " +
                                std::to_string(down) + "\n");
  ssh_config::SshConfig config;
  config.add_default_config_files();
  auto opts = config.for_host("via-jump");
  opts["corvane_ssh_backend"] = GetParam();
  opts.erase("identityagent");
  Connection result = connect_session(opts, Answers{});
  EXPECT_FALSE(result.authenticated);
  EXPECT_TRUE(result.error.value_or("").starts_with("jump host jump: ")) << result.error.value_or("");
  EXPECT_TRUE(result.questions.empty());
}

// "Host *" gives the jump host itself as its own jump: the chain is cut
// with an error where OpenSSH's ssh starts itself again without end.
TEST_P(ProxyJump, AJumpHostThatIsItsOwnJumpFails) {
  home_.file(".ssh/config", "Host *\n  ProxyJump jump\nHost jump\n  HostName 127.0.0.1\n  Port 1\n");
  Connection result = connect_session(target_options("jump"), Answers{});
  EXPECT_FALSE(result.authenticated);
  EXPECT_TRUE(result.error.value_or("").starts_with("jump host jump: jump host jump: ")) << result.error.value_or("");
  EXPECT_NE(result.error.value_or("").find("more than 8 jump hosts in a row"), std::string::npos)
      << result.error.value_or("");
}

// The sessions are stopped, as a program that ends stops them, while a
// session through a jump host is open and the jump host has stopped
// answering: both session threads end at once and are joined, waiting for
// neither server, and later sessions run as before.
TEST_P(ProxyJump, TheProgramsEndEndsTheSessionAndItsJumpSessionAtOnce) {
  auto jump_server = test_support::SshdServer::start();
  ASSERT_TRUE(jump_server) << "the jump host's sshd did not start";
  write_user_config(jump_server->port(), jump_server->make_client_key("jump"));
  Connection result = connect_session(target_options("jump"), Answers{});
  ASSERT_TRUE(result.authenticated) << result.error.value_or("");
  auto shell = result.session->request_pty("xterm", pty::PtySize{24, 80, 0, 0}, std::string("sleep 300"));
  ASSERT_TRUE(shell) << shell.error().to_string();

  const std::vector<int> frozen = jump_server->connection_processes();
  ASSERT_FALSE(frozen.empty()) << "no process of the jump host's connection";
  for (int pid : frozen) ::kill(pid, SIGSTOP);
  const bool ended = stop_session_threads(std::chrono::seconds(30));
  for (int pid : frozen) ::kill(pid, SIGCONT);
  EXPECT_TRUE(ended) << live_session_threads() << " session threads still run";
  EXPECT_EQ(live_session_threads(), 0u);
  auto status = shell->child->try_wait();
  EXPECT_TRUE(status && *status) << "the pty's process did not end with its session";

  Connection again = connect_with_key();
  EXPECT_TRUE(again.authenticated) << again.error.value_or("");
}

INSTANTIATE_TEST_SUITE_P(Backends, ProxyJump, ::testing::ValuesIn(kBackends), backend_name);

}  // namespace
}  // namespace ssh::testing
