#include "pty/native/tests/pty-test-helpers.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "pty/descriptors/pipe.h"

extern char** environ;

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
  builder.env_clear();
  builder.env("PATH", "/usr/local/bin:/usr/bin:/bin");
  builder.env("HOME", "/");
  builder.env("LC_ALL", "C");
  return builder;
}

ProgramRun run_program(const std::vector<std::string>& argv) {
  ProgramRun run;
  auto pipe = Pipe::create();
  if (!pipe) return run;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, pipe->write.raw(), 1);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  { FileDescriptor write_end = std::move(pipe->write); }
  if (rc != 0) return run;
  char buffer[4096];
  while (true) {
    auto n = pipe->read.read(buffer);
    if (!n && n.error().os_error == EINTR) continue;
    if (!n || *n == 0) break;
    run.output.append(buffer, *n);
  }
  while (::waitpid(pid, &run.wait_status, 0) < 0 && errno == EINTR) {
  }
  return run;
}

}  // namespace pty::testing
