// Starting the remote host's daemon and sshd, and the local ssh_config.

#include "mux-client/tests/remote-host.h"

#include <signal.h>

#include <fstream>

#include "test-support/child-process.h"
#include "test-support/command-output.h"
#include "test-support/eventually.h"

namespace mux_client {

std::filesystem::path RemoteHost::program_dir() {
  return std::filesystem::path(TONDREL_TTY_PROGRAM).parent_path();
}

std::unique_ptr<RemoteHost> RemoteHost::start(const std::vector<std::string>& server_args,
                                              std::string& failure) {
  std::unique_ptr<RemoteHost> host(new RemoteHost());
  auto user = test_support::command_output("id -un");
  if (!user) {
    failure = "id -un failed";
    return nullptr;
  }
  host->user_ = user->substr(0, user->find('\n'));

  test_support::EnvOverrides remote_env = host->remote_.env();
  remote_env.push_back({"PATH", program_dir().string() + ":/usr/bin:/bin"});
  remote_env.push_back({"LANG", "C.UTF-8"});

  test_support::RunOptions options;
  options.argv = {TONDREL_MUX_SERVER_PROGRAM, "--daemonize"};
  options.argv.insert(options.argv.end(), server_args.begin(), server_args.end());
  options.environment.emplace();
  for (const auto& [name, value] : remote_env) options.environment->push_back(name + "=" + value);
  options.environment->push_back("PS1=$ ");
  options.environment->push_back("USER=" + host->user_);
  options.error = test_support::ErrorStream::Pipe;
  auto daemonized = test_support::run_child(options);
  if (!daemonized || daemonized->exit_status != 0) {
    failure = "the server did not daemonize: " + (daemonized ? daemonized->err : std::string());
    return nullptr;
  }
  const auto pid_file = host->remote_.runtime() / "pid";
  const auto socket = host->remote_.runtime() / "sock";
  if (!test_support::eventually([&] {
        host->daemon_ = test_support::read_pid_file(pid_file);
        return host->daemon_ && std::filesystem::exists(socket);
      })) {
    failure = "the server did not listen on " + socket.string() + "\n" + host->server_log();
    return nullptr;
  }

  test_support::SshdSettings settings;
  for (const auto& [name, value] : remote_env) settings.session_env.push_back(name + "=" + value);
  host->sshd_ = test_support::SshdServer::start(settings);
  if (!host->sshd_) {
    failure = "sshd (openssh-server) did not start";
    return nullptr;
  }
  const std::string key = host->sshd_->make_client_key("client");
  if (key.empty()) {
    failure = "ssh-keygen failed";
    return nullptr;
  }
  const auto ssh_dir = host->local_home_.path() / ".ssh";
  std::filesystem::create_directories(ssh_dir);
  std::ofstream(ssh_dir / "known_hosts")
      << "[127.0.0.1]:" << host->ssh_port() << " " << host->sshd_->host_public_key() << "\n";
  std::ofstream(ssh_dir / "config") << "Host 127.0.0.1\n  Port " << host->ssh_port() << "\n  User "
                                    << host->user_ << "\n  IdentityFile " << key
                                    << "\n  IdentitiesOnly yes\n  UserKnownHostsFile "
                                    << (ssh_dir / "known_hosts").string() << "\n";
  return host;
}

RemoteHost::~RemoteHost() {
  if (!daemon_) return;
  ::kill(*daemon_, SIGKILL);
  test_support::eventually([&] { return test_support::process_ended(*daemon_); });
}

std::string RemoteHost::ssh_address() const { return "127.0.0.1:" + std::to_string(ssh_port()); }

std::string RemoteHost::server_log() const { return test_support::read_file(remote_.runtime() / "log"); }

}  // namespace mux_client
