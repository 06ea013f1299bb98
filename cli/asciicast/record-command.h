#pragma once

// `record`: runs a program on a new pseudo-terminal of the user's terminal
// size, passes the user's keys to it, shows its output and records that
// output with its timing as an asciicast v2 file.
//
//   RecordCommand record{.prog = {"vim", "x.txt"}};
//   if (auto done = record.run(*config::state::current_config()); !done) ...

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/schema/config.h"
#include "errors/error.h"

namespace cli::asciicast {

struct RecordCommand {
  std::optional<std::filesystem::path> cwd;
  std::optional<std::filesystem::path> outfile;
  std::vector<std::string> prog;

  errors::Result<void> run(const config::Config& config) const;
};

// The header's `command`: each argument quoted for a POSIX shell, joined
// with spaces; nothing for an empty list.
std::optional<std::string> recorded_command(const std::vector<std::string>& prog);

// Creates a new file "corvane-recording-XXXXXX.cast.txt" in `directory`,
// exclusively and readable by its owner alone; returns its descriptor and path.
struct TempRecording {
  int fd = -1;
  std::filesystem::path path;
};
errors::Result<TempRecording> create_temp_recording(const std::filesystem::path& directory);

}  // namespace cli::asciicast
