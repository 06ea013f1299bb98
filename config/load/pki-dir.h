#pragma once

// Where the certificates of TLS domains are kept: "pki" in the runtime
// directory. The multiplexer server's certificate authority and the TLS
// client both use it. Nothing is created here.

#include <filesystem>
#include <optional>

#include "startup-env/directories.h"

namespace config::load {

// Follows the runtime-directory rule afresh on every call rather than the
// process-wide runtime directory fixed at its first use.
std::filesystem::path pki_dir();

// The same over given inputs; nullopt when no home directory can be found.
std::optional<std::filesystem::path> pki_dir_from(const startup_env::DirectorySources& sources);

}  // namespace config::load
