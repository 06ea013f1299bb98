#pragma once

// The files a configuration load tries, in order: the file named on the
// command line, the file named by TONDREL_TTY_CONFIG_FILE (both required:
// when given they must exist), ".tondrel-tty.lua" in the home directory, then
// "tondrel-tty.lua" in each configuration directory.

#include <filesystem>
#include <optional>
#include <vector>

namespace config::load {

inline constexpr std::string_view kConfigFileVariable = "TONDREL_TTY_CONFIG_FILE";
inline constexpr std::string_view kConfigDirVariable = "TONDREL_TTY_CONFIG_DIR";

struct Candidate {
  std::filesystem::path path;
  bool required = false;
  friend bool operator==(const Candidate&, const Candidate&) = default;
};

struct CandidateSources {
  std::filesystem::path home_dir;
  // Only absolute directories: relative ones would run scripts from
  // whatever the current directory happens to be.
  std::vector<std::filesystem::path> config_dirs;
  std::optional<std::filesystem::path> environment_file;   // TONDREL_TTY_CONFIG_FILE
  std::optional<std::filesystem::path> command_line_file;  // config-file
};

std::vector<Candidate> build_candidates(const CandidateSources& sources);

}  // namespace config::load
