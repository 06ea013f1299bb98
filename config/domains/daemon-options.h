#pragma once

// Where the headless multiplexer server keeps its pid file and sends its
// standard output and error when it runs as a daemon (`daemon_options`).
// Log files and the directories made for them are private to the user
// whatever the umask, and a symbolic link at a log path is not followed.

#include <filesystem>
#include <optional>

#include "dynamic-value/record-schema.h"
#include "errors/error.h"
#include "pty/descriptors/file-descriptor.h"

namespace config {

struct DaemonOptions {
  std::optional<std::filesystem::path> pid_file;
  std::optional<std::filesystem::path> stdout_path;
  std::optional<std::filesystem::path> stderr_path;

  static constexpr auto schema() {
    using dynamic_value::field;
    using D = DaemonOptions;
    return dynamic_value::record("DaemonOptions", field("pid_file", &D::pid_file),
                                 field("stdout", &D::stdout_path),
                                 field("stderr", &D::stderr_path));
  }

  // The configured path, else the runtime directory joined with "pid",
  // respectively "log" for both streams. The forms without a directory use
  // the process's runtime directory.
  std::filesystem::path resolved_pid_file(const std::filesystem::path& runtime_dir) const;
  std::filesystem::path resolved_stdout(const std::filesystem::path& runtime_dir) const;
  std::filesystem::path resolved_stderr(const std::filesystem::path& runtime_dir) const;
  std::filesystem::path resolved_pid_file() const;

  // The log file of each stream, opened by open_log_file.
  errors::Result<pty::FileDescriptor> open_stdout(const std::filesystem::path& runtime_dir) const;
  errors::Result<pty::FileDescriptor> open_stderr(const std::filesystem::path& runtime_dir) const;
  errors::Result<pty::FileDescriptor> open_stdout() const;
  errors::Result<pty::FileDescriptor> open_stderr() const;

  friend bool operator==(const DaemonOptions&, const DaemonOptions&) = default;
};

// Creates the missing directories above `path` with mode 0700, then opens
// `path` for appending, creating it with mode 0600. A symbolic link at
// `path`, or a file another user made there, fails the open.
errors::Result<pty::FileDescriptor> open_log_file(const std::filesystem::path& path);

}  // namespace config
