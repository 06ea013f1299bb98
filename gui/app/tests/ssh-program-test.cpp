// `ssh` in the GUI under Xvfb against a local sshd: a connection that fails
// or is lost ends with status 255 once told, a bracketed IPv6 address, the
// first of a repeated option, and sessions through a jump host (one that
// stops answering included) that end before the program does.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "gui/app/tests/gui-on-desktop.h"
#include "test-support/listening-socket.h"
#include "test-support/mux-protocol/protocol-client.h"
#include "test-support/sshd-server.h"

namespace gui::app::testing {
namespace {

using SshOnDesktop = GuiOnDesktop;

// Like OpenSSH, a connection refused for the host key or for the
// credentials says why, in the window and in the log, keeps the window
// until a key is pressed, and ends the program with status 255.
TEST_F(SshOnDesktop, AFailedSshConnectionStaysUntilAKeyAndEndsWithStatus255) {
  auto sshd = test_support::SshdServer::start();
  if (!sshd) GTEST_SKIP() << "sshd did not start";
  const std::string user = test_support::run_child({"id", "-un"}).value_or(test_support::ChildOutput{}).out;
  const std::string address = "127.0.0.1:" + std::to_string(sshd->port());
  const auto known_hosts = home_.path() / ".ssh" / "known_hosts";
  std::filesystem::create_directories(known_hosts.parent_path());
  auto other_key = test_support::run_child(
      {"sh", "-c", "ssh-keygen -q -t ed25519 -N '' -f " + (home_.path() / "other").string() + " && cat " +
                       (home_.path() / "other.pub").string()});
  ASSERT_TRUE(other_key && !other_key->out.empty());

  const std::string destination = user.substr(0, user.find('\n')) + "@" + address;
  struct Case {
    const char* name;
    std::string known_host_key;
    std::vector<std::string> shown;
    std::vector<std::string> more_options = {};
    std::string destination = {};
  };
  const Case cases[] = {
      {"changed host key", other_key->out,
       {"REMOTE HOST IDENTIFICATION CHANGED", "The host is " + address + ", and its fingerprint is",
        known_hosts.string() + " and then try connecting again.",
        "Error: Host key verification failed"}},
      // No identity the server accepts: the server's refusal as OpenSSH
      // words it, on a line of its own.
      {"refused credentials", sshd->host_public_key() + "\n", {"\nPermission denied (publickey).\n"}},
      // An option OpenSSH would refuse, before any connection.
      {"unknown option", sshd->host_public_key() + "\n", {"Error: Bad configuration option: nosuchoption"},
       {"-o", "NoSuchOption=1"}},
      // Options OpenSSH knows and this client would leave aside, likewise.
      {"option not carried out", sshd->host_public_key() + "\n",
       {"Error: Unsupported option \"localforward\""}, {"-o", "LocalForward=2222:localhost:22"}},
      {"dynamic forward", sshd->host_public_key() + "\n", {"Error: Unsupported option \"dynamicforward\""},
       {"-o", "DynamicForward=1080"}},
      // One the other back end carries out: the setting that chooses it, as
      // the configuration spells it, never the internal option's name.
      {"option of the other back end", sshd->host_public_key() + "\n",
       {"Error: Unsupported option \"identitiesonly\" (only with ssh_backend = 'Ssh2'"},
       {"-o", "IdentitiesOnly=yes"}},
      // A port as OpenSSH refuses it (the destination names none).
      {"bad port", sshd->host_public_key() + "\n", {"Error: Bad port 'notanumber'."}, {"-o", "Port=notanumber"},
       destination.substr(0, destination.rfind(':'))},
      {"port too large", sshd->host_public_key() + "\n", {"Error: Bad port '99999'."}, {"-o", "Port=99999"},
       destination.substr(0, destination.rfind(':'))},
      // What the command said, then how it ended the connection.
      {"ProxyCommand that cannot run", sshd->host_public_key() + "\n",
       {"sh: 1: exec: /nonexistent/proxy: not found\n",
        "\nError: Connection closed: the ProxyCommand exited with status 127\n"},
       {"-o", "ProxyCommand=/nonexistent/proxy"}},
      {"ProxyCommand that fails", sshd->host_public_key() + "\n",
       {"\nError: Connection closed: the ProxyCommand exited with status 1\n"}, {"-o", "ProxyCommand=false"}},
  };
  for (const Case& c : cases) {
    std::ofstream(known_hosts) << "[127.0.0.1]:" << sshd->port() << " " << c.known_host_key;
    // No identity file and no agent to offer a key.
    std::vector<std::string> args{"ssh", "-o", "userknownhostsfile=" + known_hosts.string(), "-o",
                                  "identityfile=" + (home_.path() / "none").string(), "-o",
                                  "identityagent=" + (home_.path() / "no-agent").string()};
    args.insert(args.end(), c.more_options.begin(), c.more_options.end());
    args.push_back(c.destination.empty() ? destination : c.destination);
    auto gui = GuiProcess::start(args, env_);
    ASSERT_TRUE(gui) << c.name;
    auto windows = wait_for_windows(1);
    ASSERT_EQ(windows.size(), 1u) << c.name << ": no window; stderr:\n" << gui->err();
    const auto socket = home_.path() / "runtime" / "tondrel-tty" / ("gui-sock-" + std::to_string(gui->pid()));
    const std::string text = wait_for_first_pane_text(socket, c.shown.back());
    for (const std::string& expected : c.shown) {
      EXPECT_NE(text.find(expected), std::string::npos) << c.name << ": " << expected << " in\n" << text;
    }
    // An errno of 0 is no cause, and the internal names are none of the user's.
    EXPECT_EQ(text.find("Success"), std::string::npos) << c.name << "\n" << text;
    EXPECT_EQ(text.find("corvane_"), std::string::npos) << c.name << "\n" << text;
    EXPECT_NE(gui->err().find("ERROR  mux::ssh"), std::string::npos) << c.name << ": not logged\n" << gui->err();
    EXPECT_FALSE(gui->wait_exit(0ms)) << c.name << ": the window went before a key";
    ASSERT_TRUE(desktop_->wait_until_active(static_cast<std::uint32_t>(std::stoul(windows.front()))));
    ASSERT_TRUE(test_support::run_child({"xdotool", "key", "Return"}, env_));
    auto status = gui->wait_exit(kStartLimit);
    ASSERT_TRUE(status) << c.name << ": a key did not close the window";
    EXPECT_EQ(*status, 255) << c.name << "\n" << gui->err();
    wait_for_no_windows();
  }
}

// Like OpenSSH, a connection whose server side goes away says so in the
// window at once, and the program ends with 255; the window is named after
// the destination.
TEST_F(SshOnDesktop, ALostSshConnectionIsToldAndEndsWithStatus255) {
  auto sshd = test_support::SshdServer::start();
  if (!sshd) GTEST_SKIP() << "sshd did not start";
  std::string user = test_support::run_child({"id", "-un"}).value_or(test_support::ChildOutput{}).out;
  user = user.substr(0, user.find('\n'));
  const std::string address = "127.0.0.1:" + std::to_string(sshd->port());
  const auto known_hosts = home_.path() / ".ssh" / "known_hosts";
  std::filesystem::create_directories(known_hosts.parent_path());
  std::ofstream(known_hosts) << "[127.0.0.1]:" << sshd->port() << " " << sshd->host_public_key() << "\n";
  const std::string key = sshd->make_client_key("gui");
  ASSERT_FALSE(key.empty());
  auto gui = GuiProcess::start({"ssh", "-o", "userknownhostsfile=" + known_hosts.string(), "-o",
                                "identityfile=" + key, "-o", "identityagent=" + (home_.path() / "no-agent").string(),
                                user + "@" + address, "--", "sh", "-c", "echo ready-$((6*7)); exec sleep 300"},
                               env_);
  ASSERT_TRUE(gui);
  auto windows = wait_for_windows(1);
  ASSERT_EQ(windows.size(), 1u) << "no window; stderr:\n" << gui->err();
  const auto socket = home_.path() / "runtime" / "tondrel-tty" / ("gui-sock-" + std::to_string(gui->pid()));
  auto wait_text = [&](const std::string& wanted) {
    return wait_for_first_pane_text(socket, wanted);
  };
  const std::string ready = wait_text("ready-42");
  ASSERT_NE(ready.find("ready-42"), std::string::npos) << ready << "\n" << gui->err();
  auto name = test_support::run_child({"xdotool", "getwindowname", windows.front()}, env_);
  ASSERT_TRUE(name);
  EXPECT_NE(name->out.find("ssh " + user + "@127.0.0.1"), std::string::npos) << name->out;

  // The server's processes of this connection.
  const std::vector<int> holders = sshd->connection_processes();
  ASSERT_FALSE(holders.empty()) << "no server process found";
  for (int pid : holders) ::kill(pid, SIGKILL);
  const std::string told = "Connection to 127.0.0.1 closed by remote host.";
  const auto killed = std::chrono::steady_clock::now();
  const std::string text = wait_text(told);
  EXPECT_NE(text.find(told), std::string::npos) << text;
  EXPECT_LT(std::chrono::steady_clock::now() - killed, 10s);
  auto early = gui->wait_exit(0ms);
  ASSERT_FALSE(early) << "the window went before a key, status " << *early << "\n" << gui->err();
  ASSERT_TRUE(desktop_->wait_until_active(static_cast<std::uint32_t>(std::stoul(windows.front()))));
  ASSERT_TRUE(test_support::run_child({"xdotool", "key", "Return"}, env_));
  auto status = gui->wait_exit(kStartLimit);
  ASSERT_TRUE(status) << "a key did not close the window";
  EXPECT_EQ(*status, 255) << gui->err();
  wait_for_no_windows();
}

// An IPv6 address in brackets, as OpenSSH writes it beside a port, with
// the port or without it (then -oPort gives it): each reaches the host.
TEST_F(SshOnDesktop, ABracketedIpv6AddressReachesTheHost) {
  test_support::SshdSettings settings;
  settings.extra_config = {"ListenAddress ::1"};
  auto sshd = test_support::SshdServer::start(settings);
  if (!sshd) GTEST_SKIP() << "sshd did not start";
  std::string user = test_support::run_child({"id", "-un"}).value_or(test_support::ChildOutput{}).out;
  user = user.substr(0, user.find('\n'));
  const std::string port = std::to_string(sshd->port());
  const auto known_hosts = home_.path() / ".ssh" / "known_hosts";
  std::filesystem::create_directories(known_hosts.parent_path());
  std::ofstream(known_hosts) << "[::1]:" << port << " " << sshd->host_public_key() << "\n";
  const std::string key = sshd->make_client_key("gui");
  const std::vector<std::vector<std::string>> forms = {{user + "@[::1]:" + port},
                                                        {"-o", "Port=" + port, user + "@[::1]"}};
  for (const auto& form : forms) {
    const auto reached = home_.path() / ("reached-" + std::to_string(&form - forms.data()));
    std::vector<std::string> args{"ssh",          "-o", "userknownhostsfile=" + known_hosts.string(),
                                  "-o",           "identityfile=" + key,
                                  "-o",           "identityagent=" + (home_.path() / "no-agent").string()};
    args.insert(args.end(), form.begin(), form.end());
    args.insert(args.end(), {"--", "touch", reached.string()});
    auto gui = GuiProcess::start(args, env_);
    ASSERT_TRUE(gui);
    ASSERT_TRUE(wait_for_file(reached)) << form.back() << "\n" << gui->err();
    auto status = gui->wait_exit(kStartLimit);
    ASSERT_TRUE(status) << form.back() << ": the program did not end";
    EXPECT_EQ(*status, 0) << form.back() << "\n" << gui->err();
    wait_for_no_windows();
  }
}

// Of a repeated -o, the first value counts, as with OpenSSH: the second
// port names one where nothing listens.
TEST_F(SshOnDesktop, TheFirstOfARepeatedOptionCounts) {
  auto sshd = test_support::SshdServer::start();
  if (!sshd) GTEST_SKIP() << "sshd did not start";
  std::string user = test_support::run_child({"id", "-un"}).value_or(test_support::ChildOutput{}).out;
  user = user.substr(0, user.find('\n'));
  const auto known_hosts = home_.path() / ".ssh" / "known_hosts";
  std::filesystem::create_directories(known_hosts.parent_path());
  std::ofstream(known_hosts) << "[127.0.0.1]:" << sshd->port() << " " << sshd->host_public_key() << "\n";
  const auto reached = home_.path() / "reached";
  auto gui = GuiProcess::start(
      {"ssh", "-o", "userknownhostsfile=" + known_hosts.string(), "-o", "identityfile=" + sshd->make_client_key("gui"),
       "-o", "identityagent=" + (home_.path() / "no-agent").string(), "-o", "Port=" + std::to_string(sshd->port()),
       "-o", "Port=" + std::to_string(test_support::free_loopback_port()), user + "@127.0.0.1", "--", "touch",
       reached.string()},
      env_);
  ASSERT_TRUE(gui);
  EXPECT_TRUE(wait_for_file(reached)) << gui->err();
  auto status = gui->wait_exit(kStartLimit);
  ASSERT_TRUE(status) << "the program did not end";
  EXPECT_EQ(*status, 0) << gui->err();
  wait_for_no_windows();
}

// A session through a jump host, as `ssh -oProxyJump=jump` makes it: two
// servers, the jump host named in the user's ssh_config.
struct JumpedSsh {
  std::unique_ptr<test_support::SshdServer> target;
  std::unique_ptr<test_support::SshdServer> jump;
  std::vector<std::string> args;

  static std::optional<JumpedSsh> make(const test_support::TempDir& home) {
    JumpedSsh out;
    out.target = test_support::SshdServer::start();
    out.jump = test_support::SshdServer::start();
    if (!out.target || !out.jump) return std::nullopt;
    std::string user = test_support::run_child({"id", "-un"}).value_or(test_support::ChildOutput{}).out;
    user = user.substr(0, user.find('\n'));
    const auto known_hosts = home.path() / ".ssh" / "known_hosts";
    std::filesystem::create_directories(known_hosts.parent_path());
    std::ofstream(known_hosts) << "[127.0.0.1]:" << out.target->port() << " "
                               << out.target->host_public_key() << "\n[127.0.0.1]:" << out.jump->port()
                               << " " << out.jump->host_public_key() << "\n";
    const std::string no_agent = (home.path() / "no-agent").string();
    std::ofstream(home.path() / ".ssh" / "config")
        << "Host jump\n  HostName 127.0.0.1\n  Port " << out.jump->port() << "\n  IdentityFile "
        << out.jump->make_client_key("jump") << "\n  UserKnownHostsFile " << known_hosts.string()
        << "\n  IdentityAgent " << no_agent << "\n";
    out.args = {"ssh", "-o", "userknownhostsfile=" + known_hosts.string(), "-o",
                "identityfile=" + out.target->make_client_key("gui"), "-o", "identityagent=" + no_agent,
                "-o", "proxyjump=jump", user + "@127.0.0.1:" + std::to_string(out.target->port()), "--"};
    return out;
  }

  // The GUI running `script` on the target, its session threads telling of
  // their end in its log.
  std::optional<GuiProcess> start(const std::string& script, test_support::EnvOverrides env) const {
    env.push_back({"CORVANE_LOG", "corvane_ssh::sessioninner=trace"});
    std::vector<std::string> with_script = args;
    with_script.insert(with_script.end(), {"sh", "-c", script});
    return GuiProcess::start(with_script, env);
  }
};

std::size_t count_of(const std::string& text, std::string_view needle) {
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

// Each session thread says so as it releases its session.
constexpr std::string_view kSessionReleased = "Dropping SessionInner";

// The program of a session through a jump host ends again and again, and
// the program with it: never by a signal, and each time after both session
// threads (the target's and the jump host's) have released their sessions.
TEST_F(SshOnDesktop, AnSshSessionThroughAJumpHostEndsBeforeTheProgramDoes) {
  auto ssh = JumpedSsh::make(home_);
  if (!ssh) GTEST_SKIP() << "sshd did not start";
  for (int run = 0; run < 4; ++run) {
    auto gui = ssh->start("echo done-$((6*7))", env_);
    ASSERT_TRUE(gui);
    auto status = gui->wait_exit(kStartLimit);
    ASSERT_TRUE(status) << "run " << run << ": the program did not end\n" << gui->err();
    EXPECT_EQ(*status, 0) << "run " << run << " (-1: a signal)\n" << gui->err();
    EXPECT_EQ(count_of(gui->err(), kSessionReleased), 2u) << "run " << run << "\n" << gui->err();
    wait_for_no_windows();
  }
}

// The jump host stops answering, then the pane is closed: only the
// program's own end can end the two sessions now, and it does before the
// program's.
TEST_F(SshOnDesktop, AnSshSessionWhoseJumpHostStoppedAnsweringEndsBeforeTheProgramDoes) {
  auto ssh = JumpedSsh::make(home_);
  if (!ssh) GTEST_SKIP() << "sshd did not start";
  auto gui = ssh->start("echo ready-$((6*7)); exec sleep 300", env_);
  ASSERT_TRUE(gui);
  ASSERT_EQ(wait_for_windows(1).size(), 1u) << "no window; stderr:\n" << gui->err();
  const auto socket = home_.path() / "runtime" / "tondrel-tty" / ("gui-sock-" + std::to_string(gui->pid()));
  const std::string text = wait_for_first_pane_text(socket, "ready-42");
  ASSERT_NE(text.find("ready-42"), std::string::npos) << text << "\n" << gui->err();

  const std::vector<int> frozen = ssh->jump->connection_processes();
  ASSERT_FALSE(frozen.empty()) << "no process of the jump host's connection";
  for (int pid : frozen) ::kill(pid, SIGSTOP);
  auto client = test_support::ProtocolClient::connect(socket);
  ASSERT_TRUE(client) << client.error().to_string();
  (*client)->send(codec::KillPane{0});
  auto status = gui->wait_exit(kStartLimit);
  for (int pid : frozen) ::kill(pid, SIGCONT);
  ASSERT_TRUE(status) << "the program did not end\n" << gui->err();
  EXPECT_EQ(*status, 0) << gui->err();
  EXPECT_EQ(count_of(gui->err(), kSessionReleased), 2u) << gui->err();
}

}  // namespace
}  // namespace gui::app::testing
