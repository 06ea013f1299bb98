#pragma once

// Names and clean-up of the per-process log files in the runtime directory.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace startup_env {

// Log files older than this are removed by the GUI's sweep.
inline constexpr std::chrono::seconds kLogFileMaxAge{604800};

// How many log files of ended runs each program keeps at start-up.
inline constexpr std::size_t kKeptLogFiles = 5;

// The file name of the running executable, invalid UTF-8 replaced; nullopt
// when the system cannot say.
std::optional<std::string> executable_file_name();

// "<executable>-log-<pid>.txt".
std::string log_file_name(std::string_view executable, long pid);

// Removes every entry of `dir` whose name is valid UTF-8, contains "-log-" and
// whose modification time lies more than kLogFileMaxAge before `now`.
// Entries that cannot be read or removed are skipped, as is a directory that
// cannot be listed.
void sweep_old_log_files(const std::filesystem::path& dir,
                         std::chrono::system_clock::time_point now);

// Removes the log files of `executable` ("<executable>-log-<pid>.txt",
// regular files) in `dir` whose process has ended, all but the `keep` most
// recently modified. A running process's file stays, whatever its age, so
// that nothing it still writes goes to a removed file.
void prune_log_files(const std::filesystem::path& dir, std::string_view executable,
                     std::size_t keep);

}  // namespace startup_env
