#pragma once

// The parts of host key verification both back ends share: fingerprint
// texts, the questions put to the user, the known_hosts host field, and
// appending an accepted key to a known_hosts file.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"

namespace ssh {

struct SessionInner;

// Standard Base64 without the "=" padding.
std::string base64_unpadded(std::span<const unsigned char> bytes);
// Lower-case hexadecimal pairs joined by ":".
std::string hex_pairs(std::span<const unsigned char> bytes);

// "SSH host {address} is not yet trusted.\n{type} Fingerprint: {fp}.\nTrust and continue connecting?"
std::string ssh2_trust_question(std::string_view address, std::string_view key_type,
                                std::string_view fingerprint);
// "SSH host {host}:{port} is not yet trusted.\nFingerprint: {fp}.\nTrust and continue connecting?"
std::string libssh_trust_question(std::string_view host, std::uint16_t port,
                                  std::string_view fingerprint);

// The host as a known_hosts line names it: bare on port 22, else "[host]:port".
std::string known_hosts_name(std::string_view host, std::uint16_t port);

// The white-space separated paths of "userknownhostsfile".
std::vector<std::string> known_hosts_files(const std::map<std::string, std::string>& config);

// Asks the user whether to trust the host; fails unless the answer is yes.
errors::Result<void> ask_to_trust(SessionInner& inner, std::string message);

// Reports a changed key to the user, then fails with "Host key verification failed".
errors::Result<void> report_mismatch(SessionInner& inner, std::string remote_address,
                                     std::string fingerprint, std::optional<std::string> file);

// Appends one line (a line feed is added) to `path`, creating the file with
// mode 0600 and its directory with 0700 when missing.
errors::Result<void> append_known_host(const std::filesystem::path& path, std::string_view line);

}  // namespace ssh
