// Building the candidate list.

#include "config/load/candidates.h"

#include "config/log-targets.h"
#include "logging/log.h"

namespace config::load {

std::vector<Candidate> build_candidates(const CandidateSources& sources) {
  std::vector<Candidate> list;
  if (sources.command_line_file) {
    logging::trace(kConfigLogTarget, "Note: config file override is set");
    list.push_back({*sources.command_line_file, true});
  }
  if (sources.environment_file) {
    logging::trace(kConfigLogTarget, "Note: TONDREL_TTY_CONFIG_FILE is set in the environment");
    list.push_back({*sources.environment_file, true});
  }
  list.push_back({sources.home_dir / ".tondrel-tty.lua", false});
  for (const auto& dir : sources.config_dirs) {
    if (dir.is_absolute()) list.push_back({dir / "tondrel-tty.lua", false});
  }
  return list;
}

}  // namespace config::load
