#include "config/domains/ssh-domain.h"

namespace config {

std::vector<SshDomain> ssh_domains_for_hosts(const ssh_config::SshConfig& ssh_config) {
  const std::vector<std::string> hosts = ssh_config.enumerate_hosts();
  std::vector<SshDomain> out;
  out.reserve(2 * hosts.size());
  for (SshMultiplexing multiplexing : {SshMultiplexing::None, SshMultiplexing::Corvane}) {
    const std::string_view prefix = multiplexing == SshMultiplexing::None ? "SSH:" : "SSHMUX:";
    for (const std::string& host : hosts) {
      SshDomain domain;
      domain.name = std::string(prefix) + host;
      domain.remote_address = host;
      domain.multiplexing = multiplexing;
      domain.timeout = std::chrono::nanoseconds(0);
      domain.local_echo_threshold_ms = 100;
      out.push_back(std::move(domain));
    }
  }
  return out;
}

std::vector<SshDomain> default_ssh_domains() {
  ssh_config::SshConfig ssh_config;
  ssh_config.add_default_config_files();
  return ssh_domains_for_hosts(ssh_config);
}

}  // namespace config
