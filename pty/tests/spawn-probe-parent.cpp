// A parent with a spoilt process state for the spawn tests. It ignores
// SIGINT, SIGQUIT, SIGHUP, SIGTERM and SIGPIPE, catches SIGUSR2, blocks
// SIGUSR1, SIGALRM and SIGCHLD, holds descriptors that are not close-on-exec
// and runs with the 077 mask of the programs; then it starts
//   bash -c <script>
// on a pseudo-terminal and copies what the probe prints to its own standard
// output, followed by a line "status: <exit status>".
//
// Usage: pty_spawn_probe_parent [--umask OCTAL] SCRIPT

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "pty/command/umask-saver.h"
#include "pty/native/native-pty-system.h"

namespace {

void on_usr2(int) {}

void spoil_process_state() {
  for (int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE}) ::signal(signal, SIG_IGN);
  ::signal(SIGUSR2, on_usr2);
  sigset_t blocked;
  ::sigemptyset(&blocked);
  for (int signal : {SIGUSR1, SIGALRM, SIGCHLD}) ::sigaddset(&blocked, signal);
  ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
  // Descriptors a careless parent leaks: neither is close-on-exec.
  const int null = ::open("/dev/null", O_RDONLY);
  ::dup2(null, 42);
  int fds[2];
  if (::pipe(fds) != 0) std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::uint32_t> umask;
  std::string script;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--umask" && i + 1 < argc) {
      umask = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 8));
    } else {
      script = arg;
    }
  }

  spoil_process_state();
  pty::UmaskSaver umask_guard;
  // A second thread, as in the real programs.
  std::jthread idle([] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });

  auto pair = pty::local_pty_system()->openpty({24, 80, 0, 0});
  if (!pair) {
    std::printf("openpty: %s\n", pair.error().to_string().c_str());
    return 1;
  }
  auto command = pty::CommandBuilder::from_argv({"/bin/bash", "-c", script});
  command.env_clear();
  command.env("PATH", "/usr/local/bin:/usr/bin:/bin");
  command.env("HOME", "/");
  command.env("LC_ALL", "C");
  command.set_umask(umask ? umask : pty::saved_umask());
  auto child = pair->slave->spawn_command(std::move(command));
  if (!child) {
    std::printf("spawn: %s\n", child.error().to_string().c_str());
    return 1;
  }
  pair->slave.reset();

  auto reader = pair->master->try_clone_reader();
  if (!reader) return 1;
  char buffer[4096];
  while (true) {
    auto n = (*reader)->read(buffer);
    if (!n || *n == 0) break;
    std::fwrite(buffer, 1, *n, stdout);
  }
  auto status = (*child)->wait();
  std::printf("status: %s\n",
              status ? status->to_string().c_str() : status.error().to_string().c_str());
  return 0;
}
