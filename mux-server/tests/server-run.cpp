// Starting, reaching and stopping the real server program.

#include "mux-server/tests/server-run.h"

#include <signal.h>

#include <thread>

#include "test-support/eventually.h"
#include "test-support/private-runtime.h"

namespace mux_server::testing {

using test_support::read_file;

// Runs the server program as a child process in the directories of dirs_ and talks to it over its
// socket. The pid file is the link between the calls: daemonize() waits for it, stop_daemon()
// signals the pid it holds, and the destructor kills that pid along with the ones recorded in
// daemons_. A test normally starts the server, then calls connect_when_ready(), then sends its
// requests on that client.
ServerRun::ServerRun() = default;

// Reads the pid file once more, because a daemon started through run() is not in daemons_. A
// daemon recorded by daemonize() can therefore be listed twice.
ServerRun::~ServerRun() {
  if (auto pid = daemon_pid()) daemons_.push_back(*pid);
  for (pid_t pid : daemons_) {
    ::kill(pid, SIGKILL);
    // Members are destroyed after this body, so the wait comes while dirs_ still exists.
    wait_gone(pid);
  }
}

std::filesystem::path ServerRun::runtime() const { return dirs_.runtime(); }

test_support::EnvOverrides ServerRun::env() const {
  auto env = dirs_.env();
  env.emplace_back("CORVANE_LOG", "debug");
  return env;
}

test_support::ChildOutput ServerRun::run(const std::vector<std::string>& args,
                                         const test_support::EnvOverrides& extra,
                                         std::optional<std::chrono::milliseconds> quiet_limit,
                                         const std::filesystem::path& working_directory) {
  test_support::RunOptions options;
  options.working_directory = working_directory.string();
  options.argv = {TONDREL_MUX_SERVER_PROGRAM};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.env = env();
  options.env.insert(options.env.end(), extra.begin(), extra.end());
  options.error = test_support::ErrorStream::Pipe;
  options.quiet_timeout = quiet_limit;
  auto output = test_support::run_child(options);
  return output ? *output : test_support::ChildOutput{};
}

test_support::ChildOutput ServerRun::daemonize(const std::vector<std::string>& args,
                                               const test_support::EnvOverrides& extra,
                                               const std::filesystem::path& working_directory) {
  std::vector<std::string> all{"--daemonize"};
  all.insert(all.end(), args.begin(), args.end());
  auto output = run(all, extra, std::nullopt, working_directory);
  // A refused start records nothing here: the pid file may then name an earlier daemon.
  if (output.exit_status == 0) {
    test_support::eventually([&] { return daemon_pid().has_value(); }, kDeadline);
    if (auto pid = daemon_pid()) daemons_.push_back(*pid);
  }
  return output;
}

std::optional<pid_t> ServerRun::daemon_pid() const { return test_support::read_pid_file(pid_file()); }

// Also false when the pid file yields no pid, in which case no signal is sent.
bool ServerRun::stop_daemon(int signal) {
  auto pid = daemon_pid();
  if (!pid) return false;
  ::kill(*pid, signal);
  return wait_gone(*pid);
}

std::unique_ptr<test_support::ProtocolClient> ServerRun::connect_when_ready() {
  std::unique_ptr<test_support::ProtocolClient> ready;
  test_support::eventually(
      [&] {
        auto client = test_support::ProtocolClient::connect(socket());
        if (!client) return false;
        // A successful connect is not enough; the server must answer with a Pong. Each failed
        // attempt drops its client and the next one connects anew.
        if (!as<codec::Pong>(request(**client, codec::Ping{}))) return false;
        ready = std::move(*client);
        return true;
      },
      kDeadline);
  return ready;
}

Received ServerRun::request(test_support::ProtocolClient& client, const codec::Pdu& pdu) {
  const std::uint64_t serial = client.send(pdu);
  Received reply;
  test_support::eventually(
      [&] {
        reply = client.reply(serial);
        // A connection that has ended stops the wait early, so null can come before the deadline.
        return reply != nullptr || client.ended();
      },
      kDeadline);
  return reply;
}

std::string ServerRun::log() const { return read_file(log_file()); }

bool wait_gone(pid_t pid, std::chrono::steady_clock::duration timeout) {
  return test_support::eventually([pid] { return test_support::process_ended(pid); }, timeout);
}

}  // namespace mux_server::testing
