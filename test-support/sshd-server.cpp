/*
 * Runs sshd, an ssh-agent and a temporary login account for tests, mostly through shell commands.
 * The factories give null when a step fails. Both daemons start under the `watched` shell, whose
 * first output line "up" tells the factory that the port or socket is usable, and the object then
 * owns that background process. Client keys can be added while the server runs, because sshd reads
 * `authorized_keys` at each login.
 */
#include "test-support/sshd-server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "test-support/command-output.h"
#include "test-support/listening-socket.h"

namespace test_support {

namespace {

// Trailing line ends are stripped so that a public key is a bare line; whoever writes it to a file
// adds the newline again.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string out = text.str();
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::string local_user() {
  if (auto name = command_output("id -un")) {
    while (!name->empty() && name->back() == '\n') name->pop_back();
    return *name;
  }
  return "root";
}

std::string random_text(std::size_t length) {
  static constexpr char kLetters[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::random_device device;
  // The bounds are inclusive and `sizeof` counts the terminating zero: for "abc" it is 4, and the
  // last valid index is 4 - 2 = 2.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string out;
  for (std::size_t i = 0; i < length; ++i) out += kLetters[pick(device)];
  return out;
}

// `command` in the background under a shell that says "up" once `ready`
// holds, and stops it when the test process is gone, even after a crash.
std::vector<std::string> watched(const std::string& command, const std::string& ready) {
  // The readiness loop makes 400 tries 0.05 s apart, about 20 s plus the time the checks take, and
  // gives up early with status 1 if the command dies. After "up" it looks every 0.5 s whether its
  // parent and the command both live, and kills the command when either is gone. `$!` must be the
  // daemon itself, so callers pass commands that stay in the foreground (`-D`).
  return {"bash", "-c",
          command + " & pid=$!; for i in $(seq 1 400); do if " + ready +
              "; then echo up; while kill -0 $PPID 2>/dev/null && kill -0 $pid 2>/dev/null; do "
              "sleep 0.5; done; kill $pid 2>/dev/null; exit; fi; "
              "kill -0 $pid 2>/dev/null || exit 1; sleep 0.05; done; kill $pid"};
}

}  // namespace

std::unique_ptr<SshdServer> SshdServer::start(const SshdSettings& settings) {
  if (!command_output("test -x /usr/sbin/sshd && command -v ssh-keygen")) return nullptr;
  std::unique_ptr<SshdServer> server(new SshdServer());
  const std::filesystem::path& dir = server->dir_.path();
  const std::string host_key = (dir / "host_key").string();
  // The empty passphrase lets sshd load the key with nobody there to type one.
  if (!command_output("ssh-keygen -q -t ed25519 -N '' -C host -f " + shell_quote(host_key))) {
    return nullptr;
  }
  server->host_public_key_ = read_file(host_key + ".pub");
  server->dir_.file("authorized_keys", "", 0600);
  // Sessions get an empty home of their own: the login user's shell start-up
  // files (version managers, prompts) would otherwise run in every test shell,
  // and can stall it for a minute on a lock another process left behind.
  const std::string session_home = server->dir_.dir("home");
  (void)command_output("mkdir -p /run/sshd && chmod 755 /run/sshd");

  std::string session_env = "HOME=" + session_home;
  // Runs before any entry is appended, so clearing drops only the default. {"A=1"} ends as
  // "HOME=<dir>/home A=1", {"A=1", "HOME=/x"} as "A=1 HOME=/x".
  for (const std::string& entry : settings.session_env) {
    if (entry.starts_with("HOME=")) session_env.clear();
  }
  for (const std::string& entry : settings.session_env) session_env += (session_env.empty() ? "" : " ") + entry;

  // The port is free only at the moment it is picked; another process can take it before sshd
  // binds, so each attempt picks a new one and writes a new configuration.
  for (int attempt = 0; attempt < 5 && !server->process_; ++attempt) {
    server->port_ = free_loopback_port();
    std::string config = "Port " + std::to_string(server->port_) +
                         "\nListenAddress 127.0.0.1\nHostKey " + host_key +
                         "\nAuthorizedKeysFile " + (dir / "authorized_keys").string() +
                         "\nPidFile none\nUsePAM no\nStrictModes no\nPermitRootLogin yes\n"
                         "PubkeyAuthentication yes\nKbdInteractiveAuthentication no\n"
                         "PasswordAuthentication " +
                         std::string(settings.passwords ? "yes" : "no") +
                         "\nAllowAgentForwarding yes\nAcceptEnv TONDREL_*\nSetEnv " + session_env +
                         "\n"
                         "Subsystem sftp internal-sftp\nLogLevel " +
                         std::string(settings.log_attempts ? "VERBOSE" : "ERROR") + "\n";
    // sshd keeps the first value it reads for most keywords, so an extra line can add a setting
    // but seldom replace one from above. Being last, a `Match` block here covers none of the fixed
    // settings.
    for (const std::string& line : settings.extra_config) config += line + "\n";
    const std::string config_path = server->dir_.file("sshd_config", config);
    // sshd says nothing once listening: a first line of our own after it is up.
    const std::string ready = "(exec 3<>/dev/tcp/127.0.0.1/" + std::to_string(server->port_) +
                              ") 2>/dev/null";
    const std::string log_to =
        settings.log_attempts ? " -E " + shell_quote((dir / "sshd.log").string()) : std::string(" -e");
    auto started = BackgroundProcess::start(
        watched("/usr/sbin/sshd -D" + log_to + " -f " + shell_quote(config_path), ready),
        std::chrono::seconds(20));
    // Without "up" the attempt's process is dropped at the end of this pass and `process_` stays
    // empty, which keeps the loop going.
    if (started && started->first_line() == "up") server->process_.emplace(std::move(*started));
  }
  // Reached with an empty `process_` after five failed attempts. The port is tried once more from
  // this process before the server is handed out.
  if (!server->process_ || !loopback_port_accepts(server->port_)) return nullptr;
  return server;
}

SshdServer::~SshdServer() = default;

std::string SshdServer::make_client_key(const std::string& name, const std::string& passphrase,
                                        bool authorize) {
  const std::string path = dir_.dir("keys") + "/" + name;
  if (!command_output("ssh-keygen -q -t ed25519 -C " + shell_quote(name) + " -N " +
                      shell_quote(passphrase) + " -f " + shell_quote(path))) {
    return {};
  }
  // Appending keeps the keys authorized earlier. With `authorize` false the pair exists but the
  // server refuses it, which suits tests of failed logins.
  if (authorize) {
    std::ofstream(dir_.path() / "authorized_keys", std::ios::app) << read_file(path + ".pub") << "\n";
  }
  return path;
}

std::string SshdServer::log() const {
  std::ifstream in(dir_.path() / "sshd.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<int> SshdServer::connection_processes() const {
  std::vector<int> pids;
  // On loopback both ends of a connection are listed; matching the source port keeps the server's
  // end and leaves out the client. From `users:(("sshd",pid=42,fd=4))` the pipeline keeps 42, and
  // `sort -u` drops repeats.
  auto listed = command_output("ss -tnpH state established '( sport = :" + std::to_string(port_) +
                               " )' | grep -o 'pid=[0-9]*' | cut -d= -f2 | sort -u");
  std::istringstream lines(listed.value_or(""));
  for (std::string pid; std::getline(lines, pid);) {
    if (!pid.empty()) pids.push_back(std::stoi(pid));
  }
  return pids;
}

std::map<std::string, std::string> SshdServer::client_options(const std::string& known_hosts) const {
  return {
      {"hostname", "127.0.0.1"},
      {"port", std::to_string(port_)},
      {"user", local_user()},
      {"userknownhostsfile", known_hosts},
  };
}

std::unique_ptr<SshAgent> SshAgent::start(const std::filesystem::path& socket) {
  std::unique_ptr<SshAgent> agent(new SshAgent());
  agent->socket_ = socket.string();
  // The agent prints shell assignments on standard output; they are thrown away so that "up" is
  // the first line read.
  auto started = BackgroundProcess::start(
      watched("ssh-agent -D -a " + shell_quote(agent->socket_) + " >/dev/null",
              "test -S " + shell_quote(agent->socket_)),
      std::chrono::seconds(20));
  if (!started || started->first_line() != "up") return nullptr;
  agent->process_.emplace(std::move(*started));
  return agent;
}

SshAgent::~SshAgent() = default;

bool SshAgent::add(const std::string& key) const {
  return command_output("SSH_AUTH_SOCK=" + shell_quote(socket_) + " ssh-add -q " +
                        shell_quote(key) + " 2>/dev/null")
      .has_value();
}

std::unique_ptr<ThrowawayUser> ThrowawayUser::create() {
  if (::geteuid() != 0) return nullptr;
  std::unique_ptr<ThrowawayUser> user(new ThrowawayUser());
  // The name is set before the account exists, so if setting the password fails, the destructor
  // still removes the account as `user` goes out of scope.
  user->name_ = "tdl" + random_text(8);
  std::transform(user->name_.begin(), user->name_.end(), user->name_.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  user->password_ = random_text(20);
  if (!command_output("useradd -m -s /bin/sh " + shell_quote(user->name_) + " 2>/dev/null")) {
    return nullptr;
  }
  // The secret goes to chpasswd on its standard input, never on a command line.
  FILE* chpasswd = ::popen("chpasswd", "w");
  if (!chpasswd) return nullptr;
  std::fprintf(chpasswd, "%s:%s\n", user->name_.c_str(), user->password_.c_str());
  // `pclose` sends the buffered line, closes the pipe and waits, so the password is in place once
  // it returns 0.
  if (::pclose(chpasswd) != 0) return nullptr;
  return user;
}

ThrowawayUser::~ThrowawayUser() {
  if (!name_.empty()) (void)command_output("userdel -r " + shell_quote(name_) + " 2>/dev/null");
}

}  // namespace test_support
