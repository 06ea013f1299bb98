#pragma once

// Where the programs keep their configuration, runtime files (sockets, logs),
// data and caches. Each directory is computed once per process, on first use;
// later changes of the environment do not move it. Nothing is created here:
// callers that need a directory to exist use create_user_only_dirs.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"

namespace startup_env {

// The name joined to every base directory.
inline constexpr std::string_view kAppDirName = "tondrel-tty";

// Process-wide values. The first call of any value that needs the home
// directory, when none can be found, stops the program with
// "can't find HOME dir".
const std::filesystem::path& home_dir();
const std::vector<std::filesystem::path>& config_dirs();
const std::filesystem::path& runtime_dir();
const std::filesystem::path& data_dir();
const std::filesystem::path& cache_dir();

// Creates `path` and its missing parents, each new directory with mode 0700
// whatever the umask. Directories that exist are left as they are.
errors::Result<void> create_user_only_dirs(const std::filesystem::path& path);

// The computations behind the process-wide values, over given inputs, so that
// they can be checked without touching the process environment.
struct DirectorySources {
  // The value of an environment variable, nullopt when unset.
  std::function<std::optional<std::string>(std::string_view name)> env;
  // The home directory of the real user's entry in the user database.
  std::function<std::optional<std::string>()> user_db_home;
  // The process's home directory as fixed at its first use. The rules that
  // fall back to "the home directory" of the program (configuration and
  // runtime directories, the shared fallback) use it; the user's data and
  // cache bases look the home directory up afresh. When empty, both use
  // home_dir_from(*this).
  std::function<std::optional<std::filesystem::path>()> fixed_home;
};

// The sources of the running process: the environment module and getpwuid_r.
DirectorySources process_directory_sources();

// Each returns nullopt exactly when it needs a home directory and none can be
// found.
std::optional<std::filesystem::path> home_dir_from(const DirectorySources& sources);
std::optional<std::vector<std::filesystem::path>> config_dirs_from(
    const DirectorySources& sources);
std::optional<std::filesystem::path> runtime_dir_from(const DirectorySources& sources);
std::optional<std::filesystem::path> data_dir_from(const DirectorySources& sources);
std::optional<std::filesystem::path> cache_dir_from(const DirectorySources& sources);

}  // namespace startup_env
