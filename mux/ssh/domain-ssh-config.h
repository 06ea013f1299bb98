#pragma once

// The ssh_config options of an SSH domain: the host of its remote address
// resolved through the user's and the system's ssh_config files, then the
// domain's own settings laid over them. The domain's `ssh_option` entries
// override what the files give; its user name, the port of its address and
// `no_agent_auth` override `ssh_option`.
//
//   auto options = ssh_config_for_domain(domain);   // {"hostname": ..., "port": ...}

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "config/domains/ssh-domain.h"
#include "errors/error.h"

namespace mux {

using SshOptionMap = std::map<std::string, std::string>;

// "gw1:2222" gives the host and the port; "gw1" and addresses of three and
// more pieces (an IPv6 literal) are the host alone. As OpenSSH writes an
// IPv6 address beside a port, "[::1]:2222" is the host ::1 with its port,
// and "[::1]" the host alone. A port that is no 16-bit decimal number fails
// with the integer parse error.
errors::Result<std::pair<std::string, std::optional<std::uint16_t>>> split_remote_address(
    std::string_view remote_address);

errors::Result<SshOptionMap> ssh_config_for_domain(const config::SshDomain& domain);

}  // namespace mux
