// SSH channel throughput: 100 MB written to a remote `cat` over one channel
// and read back, on each back end, beside OpenSSH's own client running the
// same `cat` with the same key, cipher and MAC against the same sshd, in
// the same run. Rates are of the 100 MB (each byte travels both ways).
//
//   build/release/bench/ssh-throughput --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "ssh/session/session.h"
#include "test-support/sshd-server.h"

// Times a round trip through a remote `cat` for two kinds of client: an ssh::Session in this
// process, and an `ssh` child process joined by pipes. Both use the one Server for address, key
// and algorithms, move the data with pump, and pass the count to report, which marks the run as
// failed when it is off. The Session benchmark connects before timing starts and runs a new exec
// per iteration; the OpenSSH one connects inside each iteration, so its figure includes the
// handshake.
extern char** environ;

namespace {

constexpr std::size_t kBytes = 100 * 1000 * 1000;
// This cipher has no integrity check of its own, so the MAC below is really computed; an
// authenticated cipher would leave kMac without effect.
constexpr const char* kCipher = "aes128-ctr";
constexpr const char* kMac = "hmac-sha2-256";

struct Server {
  std::unique_ptr<test_support::SshdServer> sshd;
  std::string key;
  std::string known_hosts;

  // Stopped with the program's static objects.
  static Server& get() {
    // Built on first use, then shared. When sshd fails to start, `sshd` stays null and the strings
    // empty, so callers test it first.
    static Server server = [] {
      Server s;
      test_support::SshdSettings settings;
      settings.extra_config = {std::string("Ciphers ") + kCipher, std::string("MACs ") + kMac};
      s.sshd = test_support::SshdServer::start(settings);
      if (!s.sshd) return s;
      s.key = s.sshd->make_client_key("bench");
      s.known_hosts = (s.sshd->dir() / "known_hosts").string();
      return s;
    }();
    return server;
  }
};

// Writes kBytes into `in` (then closes it) while reading `out` to its end;
// the number of bytes read back.
std::size_t pump(int in, int out) {
  // `cat` sends data back while it is still reading, so writing needs its own thread: one thread
  // writing everything first would block once the buffers on the way back were full. Closing `in`
  // ends the input of `cat`, which in turn ends the read loop below.
  std::thread writer([in] {
    std::string block(64 * 1024, 'x');
    std::size_t left = kBytes;
    while (left > 0) {
      // With full writes, 1,525 blocks make 99,942,400 bytes and the last one carries the
      // remaining 57,600.
      const std::size_t n = std::min(left, block.size());
      ssize_t written = ::write(in, block.data(), n);
      if (written <= 0) break;
      left -= static_cast<std::size_t>(written);
    }
    ::close(in);
  });
  std::size_t total = 0;
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(out, buffer, sizeof buffer);
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
  }
  writer.join();
  return total;
}

void report(benchmark::State& state, std::size_t total) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
  // Three iterations give 300 here, which the library divides by the elapsed seconds.
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kBytes) / 1e6,
                                              benchmark::Counter::kIsRate);
  if (total != kBytes) state.SkipWithError("the bytes read back differ from those written");
}

void BM_Channel(benchmark::State& state, const char* backend) {
  Server& server = Server::get();
  if (!server.sshd) return state.SkipWithError("sshd did not start");
  auto options = server.sshd->client_options(server.known_hosts);
  options["corvane_ssh_backend"] = backend;
  options["identityfile"] = server.key;
  options["ciphers"] = kCipher;
  options["macs"] = kMac;
  auto started = ssh::Session::connect(options);
  if (!started) return state.SkipWithError(started.error().to_string().c_str());
  auto& [session, events] = *started;
  for (;;) {
    auto event = events.recv();
    if (!event) return state.SkipWithError("the session ended while connecting");
    if (auto* question = std::get_if<ssh::HostVerificationEvent>(&*event)) {
      (void)question->reply.try_send(true);
    } else if (auto* error = std::get_if<ssh::SessionError>(&*event)) {
      return state.SkipWithError(error->message.c_str());
    } else if (std::holds_alternative<ssh::Authenticated>(*event)) {
      break;
    }
  }
  std::size_t total = 0;
  for (auto _ : state) {
    auto run = session.exec("cat");
    if (!run) return state.SkipWithError(run.error().to_string().c_str());
    // pump closes the write end itself, so `run` gives up ownership of it but keeps stdout.
    total = pump(std::move(run->stdin_fd).release(), run->stdout_fd.raw());
    (void)run->child->wait();
  }
  report(state, total);
}

void BM_OpenSsh(benchmark::State& state) {
  Server& server = Server::get();
  if (!server.sshd) return state.SkipWithError("sshd did not start");
  const auto options = server.sshd->client_options(server.known_hosts);
  const std::string port = options.at("port");
  const std::string target = options.at("user") + "@127.0.0.1";
  std::size_t total = 0;
  for (auto _ : state) {
    int in[2], out[2];
    // Close-on-exec keeps in[1] out of the child, which would otherwise hold its own input open
    // and never see it end. The dup2 actions leave descriptors 0 and 1 open across the exec.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
      return state.SkipWithError("pipe");
    }
    std::vector<std::string> args{"ssh", "-q", "-T", "-F", "/dev/null", "-i", server.key,
                                  "-o", "IdentitiesOnly=yes", "-o", "StrictHostKeyChecking=no",
                                  "-o", "UserKnownHostsFile=" + server.known_hosts + ".openssh",
                                  "-o", "Compression=no", "-c", kCipher, "-m", kMac, "-p", port,
                                  target, "cat"};
    std::vector<char*> argv;
    // These pointers lead into `args`, which must stay unchanged until the spawn returns.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "ssh", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) return state.SkipWithError("ssh did not start");
    // The parent's copy of out[1] is closed by now, so reading ends once ssh exits.
    total = pump(in[1], out[0]);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  report(state, total);
}

// Interleaved: each back end beside the peer in the same run.
BENCHMARK(BM_OpenSsh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_Channel, libssh, "libssh")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OpenSsh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_Channel, ssh2, "ssh2")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
