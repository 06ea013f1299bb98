/*
 * Gathers a terminal's output under time limits: both waits fix a deadline once, then call
 * read_some with the time left until their condition holds. What was read stays in output_, so a
 * later wait also matches earlier text.
 */
#include "pty/native/tests/pty-test-helpers.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pty::testing {

using Clock = std::chrono::steady_clock;

OutputCollector::OutputCollector(const MasterPty& master)
    : fd_(master.raw_descriptor().value_or(-1)) {
  auto reader = master.try_clone_reader();
  if (reader) reader_ = std::move(*reader);
}

bool OutputCollector::read_some(std::chrono::milliseconds timeout) {
  if (!reader_ || ended_) return false;
  pollfd entry{fd_, POLLIN, 0};
  // POLLHUP is reported unasked, so a hang-up also leads to the read that finds the end. A poll
  // cut short by a signal returns false too, and the waits try again.
  if (::poll(&entry, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char buffer[4096];
  auto n = reader_->read(buffer);
  if (!n || *n == 0) {
    ended_ = true;
    return false;
  }
  output_.append(buffer, *n);
  return true;
}

bool OutputCollector::wait_for(std::string_view needle, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // The text is searched before ended_ is looked at, so a needle in the last bytes still counts.
  while (text().find(needle) == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || ended_) return false;
    read_some(left);
  }
  return true;
}

bool OutputCollector::wait_for_end(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!ended_) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    read_some(left);
  }
  return true;
}

std::string OutputCollector::text() const {
  std::string text = output_;
  std::erase(text, '\r');
  return text;
}

CommandBuilder clean_command(std::vector<std::string> argv) {
  auto builder = argv.empty() ? CommandBuilder::new_default_prog()
                              : CommandBuilder::from_argv(std::move(argv));
  // Clearing comes first, or it would wipe the three variables set below.
  builder.env_clear();
  builder.env("PATH", "/usr/local/bin:/usr/bin:/bin");
  builder.env("HOME", "/");
  builder.env("LC_ALL", "C");
  return builder;
}

}  // namespace pty::testing
