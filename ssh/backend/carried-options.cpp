#include "ssh/backend/carried-options.h"

#include <algorithm>
#include <array>

namespace ssh {

namespace {

struct Carried {
  std::string_view option;
  bool libssh;
  bool ssh2;
};

// Sorted by name, for the binary search.
constexpr std::array kCarried{
    Carried{"addressfamily", true, true},
    Carried{"bindaddress", true, true},
    Carried{"ciphers", true, true},
    Carried{"corvane_ssh_backend", true, true},
    Carried{"corvane_ssh_verbose", true, true},
    // Agent forwarding and keepalives exist with libssh only; libssh2 finds
    // its agent by itself.
    Carried{"forwardagent", true, false},
    Carried{"hostkeyalgorithms", true, false},
    Carried{"hostname", true, true},
    Carried{"identitiesonly", false, true},
    Carried{"identityagent", true, false},
    Carried{"identityfile", true, true},
    Carried{"macs", true, true},
    Carried{"numberofpasswordprompts", true, true},
    Carried{"port", true, true},
    Carried{"proxycommand", true, true},
    Carried{"proxyjump", true, true},
    Carried{"proxyusefdpass", true, true},
    Carried{"serveraliveinterval", true, false},
    Carried{"user", true, true},
    Carried{"userknownhostsfile", true, true},
};

}  // namespace

bool backend_carries_out(std::string_view option, std::string_view backend) {
  auto found =
      std::lower_bound(kCarried.begin(), kCarried.end(), option,
                       [](const Carried& c, std::string_view name) { return c.option < name; });
  if (found == kCarried.end() || found->option != option) return false;
  return backend == "ssh2" ? found->ssh2 : found->libssh;
}

}  // namespace ssh
