#pragma once

// The configuration options the SSH domain reads, at the moment it reads
// them: the terminal type asked for with every remote pty and the back end
// of a domain that names none. The program installs a source that answers
// from its current configuration; until then, and in tests that install
// none, the defaults of an empty configuration apply. The child defaults
// (the environment every program gets) are those of the local domain.
// Safe from any thread.

#include <functional>
#include <string>

#include "config/domains/ssh-domain.h"

namespace mux {

struct SshOptions {
  std::string term = "xterm-256color";
  config::SshBackend ssh_backend = config::SshBackend::LibSsh;
};

SshOptions current_ssh_options();
// Replaces the source; an empty function restores the defaults.
void set_ssh_options_source(std::function<SshOptions()> source);

}  // namespace mux
