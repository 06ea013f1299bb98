#pragma once

// The ssh_config options this client carries out, by back end: those an
// option map may give a session and have done. An option the user names
// for a connection that is not among them is refused by name, as OpenSSH
// refuses the names it does not know, rather than silently left aside.

#include <string_view>

namespace ssh {

// `option` in lower case; `backend` as "corvane_ssh_backend" names it
// ("libssh" or "ssh2").
bool backend_carries_out(std::string_view option, std::string_view backend);

}  // namespace ssh
