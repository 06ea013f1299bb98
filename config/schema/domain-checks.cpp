// Domain names across the lists.

#include "config/schema/domain-checks.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace config {
namespace {

class NameRegister {
 public:
  template <class Domain>
  errors::Result<void> add(const std::vector<Domain>& domains, std::string_view kind) {
    for (const Domain& domain : domains) {
      auto [existing, inserted] = kinds_.try_emplace(domain.name, kind);
      if (!inserted) {
        return errors::failf(
            "{} with name \"{}\" conflicts with another existing {} with the same name", kind,
            domain.name, existing->second);
      }
    }
    return {};
  }

 private:
  std::unordered_map<std::string, std::string_view> kinds_;
};

}  // namespace

errors::Result<void> check_consistency(const Config& config) {
  NameRegister names;
  if (auto added = names.add(config.unix_domains, "unix domain"); !added) return added;
  if (config.ssh_domains) {
    if (auto added = names.add(*config.ssh_domains, "ssh domain"); !added) return added;
  }
  if (auto added = names.add(config.exec_domains, "exec domain"); !added) return added;
  if (config.wsl_domains) {
    if (auto added = names.add(*config.wsl_domains, "wsl domain"); !added) return added;
  }
  return names.add(config.tls_clients, "tls domain");
}

std::vector<SshDomain> effective_ssh_domains(const Config& config) {
  if (config.ssh_domains) return *config.ssh_domains;
  return default_ssh_domains();
}

std::vector<WslDomain> effective_wsl_domains(const Config& config) {
  return config.wsl_domains.value_or(std::vector<WslDomain>{});
}

}  // namespace config
