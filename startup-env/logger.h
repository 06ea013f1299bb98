#pragma once

// The process logger behind logging/log.h: records pass the CORVANE_LOG
// filter, are kept in the rings of ring_log.h, written to standard error and
// appended to "<executable>-log-<pid>.txt" in the runtime directory, unless
// standard error is a regular file (a daemon's log), which has them already.
// No file is written, pruned or swept in a runtime directory that other
// users can write to or that is not the user's (user-only-files.h).

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "logging/log.h"
#include "startup-env/log-filter.h"

namespace startup_env {

// Builds the logger, installs it as the process-wide logger and sets the
// process-wide maximum level. Warnings about CORVANE_LOG go to standard
// error. When a logger is installed already, nothing happens. The GUI
// (an executable whose name contains "gui") first removes log files older
// than seven days from the runtime directory.
void setup_logger();

class Logger final : public logging::Logger {
 public:
  // `stderr_fd` is where the terminal lines go (standard error outside
  // tests); an empty `file_name` writes no file.
  Logger(std::filesystem::path file_name, LogFilter filter, bool stderr_is_tty,
         int stderr_fd = 2);
  ~Logger() override;
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  bool enabled(logging::Level level, std::string_view target) const override;
  void log(const logging::Record& record) override;
  void flush() override;

  // Before the first line reaches the file, the log files of ended runs of
  // `executable` beyond the latest few are removed from the file's
  // directory: only a run that logs leaves a file behind, and a run that
  // never logs spends no time listing the directory.
  void prune_before_first_file(std::string executable) { pruned_executable_ = std::move(executable); }

  const std::filesystem::path& file_name() const { return file_name_; }
  const LogFilter& filter() const { return filter_; }

 private:
  std::size_t widen_target_column(std::size_t target_length);
  void append_to_file(std::string_view line);

  const std::filesystem::path file_name_;
  const LogFilter filter_;
  const bool stderr_is_tty_;
  const int stderr_fd_;
  std::atomic<std::size_t> target_width_{0};
  std::mutex file_mutex_;
  int file_fd_ = -1;  // opened by the first record that reaches the file
  // Set once the file's directory or the file proved not the user's alone.
  bool file_refused_ = false;
  std::optional<std::string> pruned_executable_;  // reset once pruned
};

}  // namespace startup_env
