#pragma once

// The warning shown when a server presents a host key other than the one
// recorded for it: a double-height bold heading, the likely causes, and the
// host, the fingerprint and (when known) the known-hosts file to mend. The
// same 16 changes go to an SSH pane and to the connection window.

#include <string_view>
#include <vector>

#include "ssh/session/requests.h"
#include "surface/change/change.h"

namespace mux {

std::vector<surface::Change> host_key_mismatch_changes(ssh::HostVerificationFailedEvent event);

// The prompt of the host-key question, and its yes/no rule: only "y", "Y",
// "yes" and "YES".
inline constexpr std::string_view kHostPrompt = "Enter [y/n]> ";
bool accepts_host(std::string_view line);

}  // namespace mux
