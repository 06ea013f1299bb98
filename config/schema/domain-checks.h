#pragma once

// Checks across the configured domain lists, and the lists of SSH and WSL
// domains in effect. (Each domain's own name check, validate_domain_name,
// runs when its record is converted.)

#include <vector>

#include "config/schema/config.h"
#include "errors/error.h"

namespace config {

// Domains are picked by name, so a name may be used once across the unix,
// SSH, exec, WSL and TLS client domains (serial ports and TLS servers are
// not picked that way). The first reuse is the error: "ssh domain with name
// \"x\" conflicts with another existing unix domain with the same name".
// Names compare exactly.
errors::Result<void> check_consistency(const Config& config);

// ssh_domains when set (an empty list included), else the domains derived
// from the user's ssh configuration.
std::vector<SshDomain> effective_ssh_domains(const Config& config);

// wsl_domains when set, else none.
std::vector<WslDomain> effective_wsl_domains(const Config& config);

}  // namespace config
