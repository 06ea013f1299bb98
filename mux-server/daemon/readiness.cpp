// The pipe between a daemon and the process that started it.

#include "mux-server/daemon/readiness.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "startup-env/environment.h"

namespace mux_server {
namespace {

constexpr std::string_view kReady = "ready\n";
constexpr std::string_view kFailed = "error\n";

int ready_fd = -1;

void say_to(int fd, std::string_view word, std::string_view text) {
  std::string message(word);
  message += text;
  std::string_view rest = message;
  while (!rest.empty()) {
    const ssize_t wrote = ::write(fd, rest.data(), rest.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(wrote));
  }
  ::close(fd);
}

void say(std::string_view word, std::string_view text) {
  if (ready_fd < 0) return;
  say_to(ready_fd, word, text);
  ready_fd = -1;
}

}  // namespace

void adopt_readiness_pipe() {
  auto value = startup_env::env_get(kReadyFdVariable);
  if (!value) return;
  startup_env::env_unset(kReadyFdVariable);
  int fd = -1;
  const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), fd);
  if (error != std::errc() || end != value->data() + value->size() || fd < 0) return;
  const int flags = ::fcntl(fd, F_GETFD);
  if (flags < 0) return;
  (void)::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  ready_fd = fd;
}

void report_ready() { say(kReady, {}); }

void report_start_failure(std::string_view text) { say(kFailed, text); }

void report_start_failure_to(int fd, std::string_view text) { say_to(fd, kFailed, text); }

int await_readiness(int read_fd, const std::filesystem::path& log_path,
                    std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  std::string heard;
  char buffer[4096];
  bool timed_out = false;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd entry{read_fd, POLLIN, 0};
    const int ready = left.count() > 0 ? ::poll(&entry, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      timed_out = true;
      break;
    }
    const ssize_t got = ::read(read_fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    heard.append(buffer, static_cast<std::size_t>(got));
  }
  if (heard.starts_with(kReady)) return 0;
  std::string text;
  if (heard.starts_with(kFailed) && heard.size() > kFailed.size()) {
    text = heard.substr(kFailed.size());
  } else if (timed_out) {
    text = fmt::format(
        "the server has not finished its start-up after {} s (a mux-startup handler may be "
        "waiting); it goes on in the background; see its log {}",
        std::chrono::duration_cast<std::chrono::seconds>(limit).count(), log_path.string());
  } else {
    text = "the server ended during its start-up; see its log " + log_path.string();
  }
  text.push_back('\n');
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  return 1;
}

}  // namespace mux_server
