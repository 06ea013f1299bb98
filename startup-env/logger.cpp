#include "startup-env/logger.h"
#include "startup-env/sigpipe-blocked.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "startup-env/directories.h"
#include "startup-env/environment.h"
#include "startup-env/log-files.h"
#include "startup-env/log-line.h"
#include "startup-env/ring-log.h"
#include "startup-env/user-only-files.h"
#include "utf8/validate.h"

namespace startup_env {
namespace {

void write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// A reader that went away must not kill the process through SIGPIPE.
void write_all_without_sigpipe(int fd, std::string_view data) {
  SigpipeBlocked blocked;
  write_all(fd, data);
}

}  // namespace

Logger::Logger(std::filesystem::path file_name, LogFilter filter, bool stderr_is_tty,
               int stderr_fd)
    : file_name_(std::move(file_name)),
      filter_(std::move(filter)),
      stderr_is_tty_(stderr_is_tty),
      stderr_fd_(stderr_fd) {}

Logger::~Logger() {
  if (file_fd_ >= 0) ::close(file_fd_);
}

bool Logger::enabled(logging::Level level, std::string_view target) const {
  return filter_.enabled(level, target);
}

std::size_t Logger::widen_target_column(std::size_t target_length) {
  std::size_t width = target_width_.load(std::memory_order_relaxed);
  while (width < target_length &&
         !target_width_.compare_exchange_weak(width, target_length, std::memory_order_relaxed)) {
  }
  return std::max(width, target_length);
}

void Logger::log(const logging::Record& record) {
  if (!filter_.enabled(record.level, record.target) || !filter_.message_matches(record.message)) {
    return;
  }
  auto now = std::chrono::system_clock::now();
  LocalTimeOfDay local = local_time_of_day(now);
  log_rings().push(LogEntry{
      .then = now,
      .utc_offset = local.utc_offset,
      .level = record.level,
      .target = std::string(record.target),
      .msg = std::string(record.message),
  });

  std::size_t width = widen_target_column(record.target.size());
  write_all_without_sigpipe(stderr_fd_,
                            format_stderr_line(local.text, record.level, record.target, width,
                                               record.message, stderr_is_tty_));
  append_to_file(format_file_line(local.text, record.level, record.target, width, record.message));
}

void Logger::append_to_file(std::string_view line) {
  if (file_name_.empty()) return;
  std::lock_guard lock(file_mutex_);
  if (file_refused_) return;
  if (file_fd_ < 0) {
    const std::filesystem::path dir = file_name_.parent_path();
    // Judged at the first line, not at start-up: the directory may be made
    // after the logger. One that is missing is tried again by the next record.
    struct stat status {};
    if (::lstat(dir.c_str(), &status) != 0 && errno == ENOENT) return;
    // Another user could read what the lines tell, or have planted the file.
    errors::Result<int> fd = std::unexpected(errors::Error("not opened"));
    if (auto checked = check_user_only_directory(dir); !checked) {
      fd = std::unexpected(std::move(checked.error()));
    } else {
      if (pruned_executable_) {
        prune_log_files(dir, *pruned_executable_, kKeptLogFiles);
        pruned_executable_.reset();
      }
      fd = open_own_file_for_append(file_name_);
    }
    if (!fd) {
      file_refused_ = true;
      write_all_without_sigpipe(stderr_fd_,
                                "not keeping a log file: " + fd.error().to_string() + "\n");
      return;
    }
    file_fd_ = *fd;
  }
  // Each line is written whole at once, so a crash loses no complete line.
  write_all(file_fd_, line);
}

void Logger::flush() {
  // File lines are written unbuffered; only stdio may hold something.
  std::fflush(stderr);
}

void setup_logger() {
  if (logging::current_logger() != nullptr) return;

  std::string executable = executable_file_name().value_or("corvane");
  if (executable.find("gui") != std::string::npos && check_user_only_directory(runtime_dir())) {
    sweep_old_log_files(runtime_dir(), std::chrono::system_clock::now());
  }
  // Standard error that is a file already keeps every line (a daemon's
  // log): a second copy in the process's own file would double the space.
  struct stat error_stream {};
  const bool stderr_is_a_file = ::fstat(2, &error_stream) == 0 && S_ISREG(error_stream.st_mode);
  std::filesystem::path file_name;
  if (!stderr_is_a_file) file_name = runtime_dir() / log_file_name(executable, ::getpid());

  std::optional<std::string> spec = env_get("CORVANE_LOG");
  if (spec && !utf8::is_valid(*spec)) spec.reset();
  std::vector<std::string> warnings;
  LogFilter filter = LogFilter::from_spec(spec, warnings);
  for (const std::string& warning : warnings) write_all_without_sigpipe(2, warning + "\n");

  bool stderr_is_tty = ::isatty(2) == 1;
  logging::Level max_level = filter.max_level();
  auto logger = std::make_unique<Logger>(std::move(file_name), std::move(filter), stderr_is_tty);
  // One file per run that logged: without this, every warning of a short
  // command-line call would leave a file behind for good.
  logger->prune_before_first_file(std::move(executable));
  if (logging::set_logger(std::move(logger))) {
    logging::set_max_level(max_level);
  }
}

}  // namespace startup_env
