// The TLS certificate directory.

#include "config/load/pki-dir.h"

namespace config::load {

std::optional<std::filesystem::path> pki_dir_from(const startup_env::DirectorySources& sources) {
  auto runtime = startup_env::runtime_dir_from(sources);
  if (!runtime) return std::nullopt;
  return *runtime / "pki";
}

std::filesystem::path pki_dir() {
  // The process sources fall back to the fixed home directory, whose first
  // use stops the program when there is none, so a value always comes back.
  return *pki_dir_from(startup_env::process_directory_sources());
}

}  // namespace config::load
