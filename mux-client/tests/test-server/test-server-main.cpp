// A multiplexer server for the client's tests, installed as
// tondrel-tty-mux-server beside the test binary so that a client's
// automatic start finds it: the registry with a local domain, a listener on
// the default socket of $XDG_RUNTIME_DIR, and "test-server.pid" in the
// runtime directory. It stays in the foreground ("--daemonize" is accepted
// and ignored) and ends on SIGTERM, removing its pid file.

#include <fcntl.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "executor/event-loop/event-loop.h"
#include "executor/schedule/schedulers.h"
#include "lua-support/main-thread.h"
#include "mux-server-sessions/local/local-listener.h"
#include "mux/domain/local-domain.h"
#include "mux/registry/mux.h"
#include "startup-env/directories.h"

namespace {
volatile std::sig_atomic_t stopping = 0;
void on_term(int) { stopping = 1; }
}  // namespace

int main() {
  // Like a daemon, it writes to a log of its own: left running, it must not
  // hold the test runner's output pipe open.
  std::error_code ignored;
  std::filesystem::create_directories(startup_env::runtime_dir(), ignored);
  const auto log_file = startup_env::runtime_dir() / "test-server.log";
  int log = ::open(log_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (log < 0) log = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (log >= 0) {
    ::dup2(log, STDOUT_FILENO);
    ::dup2(log, STDERR_FILENO);
    ::close(log);
  }
  std::signal(SIGTERM, on_term);
  std::signal(SIGPIPE, SIG_IGN);
  auto loop = executor::EventLoop::create();
  if (!loop) return 1;
  (*loop)->install_as_schedulers();
  lua_support::mark_lua_main_thread();
  auto local = std::make_shared<mux::LocalDomain>("local");
  auto mux = std::make_shared<mux::Mux>(local);
  mux::Mux::set_mux(mux);

  auto listener = mux_server_sessions::LocalListener::with_domain(config::UnixDomain{});
  if (!listener) {
    std::fprintf(stderr, "test server: %s\n", listener.error().to_string().c_str());
    return 1;
  }
  const auto pid_file = startup_env::runtime_dir() / "test-server.pid";
  std::ofstream(pid_file) << ::getpid() << "\n";
  std::thread accepting([l = listener->get()] { l->run(); });
  while (!stopping) (*loop)->turn(std::chrono::milliseconds(50));
  (*listener)->stop();
  accepting.join();
  for (const auto& pane : mux->iter_panes()) pane->kill();
  std::filesystem::remove(pid_file);
  std::_Exit(0);
}
