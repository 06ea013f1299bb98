// The quit signals' handler, its pipe and the thread that reads it.

#include "gui/app/quit-signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "executor/schedule/spawn.h"
#include "gui/app/log-targets.h"
#include "logging/log.h"
#include "window/common/connection.h"

namespace gui::app {
namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT};

std::atomic<int> quit_pipe_write{-1};
std::atomic<pid_t> quitting_process{-1};

// Async-signal-safe only: puts the default actions back, so that a second
// signal ends the program however far its end has come, and writes the
// signal's number. A child forked and not yet executing its program takes
// the signal as if it had no handler.
void on_quit_signal(int number) {
  const int saved_errno = errno;
  for (int quit : kQuitSignals) ::signal(quit, SIG_DFL);
  if (::getpid() != quitting_process.load()) {
    ::raise(number);
    return;
  }
  const auto byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t written = ::write(quit_pipe_write.load(), &byte, 1);
  errno = saved_errno;
}

executor::Task<void> quit_for_signal(int number) {
  logging::info(kGuiLogTarget, "{} received; quitting", ::strsignal(number));
  if (auto connection = window::Connection::get()) connection->terminate_message_loop();
  co_return;
}

void take_quit_signal(int read_fd) {
  unsigned char byte = 0;
  ssize_t got = 0;
  do {
    got = ::read(read_fd, &byte, 1);
  } while (got < 0 && errno == EINTR);
  if (got != 1) return;
  executor::spawn(quit_for_signal(byte)).detach();
}

errors::Result<void> install_quit_signals() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(errors::system_error("making the quit signal pipe", errno));
  try {
    std::thread(take_quit_signal, fds[0]).detach();
  } catch (const std::system_error& error) {
    ::close(fds[0]);
    ::close(fds[1]);
    return std::unexpected(errors::system_error("starting the quit signal thread", error.code().value()));
  }
  quit_pipe_write.store(fds[1]);
  quitting_process.store(::getpid());
  struct sigaction action {};
  action.sa_handler = on_quit_signal;
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kQuitSignals) {
    if (::sigaction(number, &action, nullptr) != 0) {
      return std::unexpected(errors::system_error("installing the quit signal handler", errno));
    }
  }
  return {};
}

}  // namespace

errors::Result<void> end_on_quit_signals() {
  static std::once_flag once;
  errors::Result<void> installed;
  std::call_once(once, [&] { installed = install_quit_signals(); });
  return installed;
}

}  // namespace gui::app
