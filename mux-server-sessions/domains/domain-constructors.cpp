// The registry of constructors, guarded by one lock.

#include "mux-server-sessions/domains/domain-constructors.h"

#include <mutex>

namespace mux_server_sessions {

namespace {

struct Constructors {
  std::mutex mutex;
  ClientDomainConstructor client;
  ClientDomainTest is_client;
  RemoteSshDomainConstructor remote_ssh;
};

// Built on the first call, so a registration from another file's static initializer works in
// whatever order those run.
Constructors& constructors() {
  static Constructors* all = new Constructors();  // read during shutdown too
  return *all;
}

}  // namespace

const std::string& ClientDomainConfig::name() const {
  // The spelled-out return type matters: a deduced one would be a copy, and the reference returned
  // would dangle.
  return std::visit([](const auto& domain) -> const std::string& { return domain.name; }, value);
}

void register_client_domain_constructor(ClientDomainConstructor make, ClientDomainTest is_client) {
  std::lock_guard lock(constructors().mutex);
  constructors().client = std::move(make);
  constructors().is_client = std::move(is_client);
}

void register_remote_ssh_domain_constructor(RemoteSshDomainConstructor make) {
  std::lock_guard lock(constructors().mutex);
  constructors().remote_ssh = std::move(make);
}

ClientDomainConstructor client_domain_constructor() {
  std::lock_guard lock(constructors().mutex);
  // The caller gets its own copy, which a later registration does not change.
  return constructors().client;
}

RemoteSshDomainConstructor remote_ssh_domain_constructor() {
  std::lock_guard lock(constructors().mutex);
  return constructors().remote_ssh;
}

bool is_client_domain(const mux::Domain& domain) {
  ClientDomainTest test;
  {
    std::lock_guard lock(constructors().mutex);
    // Copied so that the test runs unlocked; one that called back into this registry would
    // otherwise deadlock.
    test = constructors().is_client;
  }
  // Before a registration the function is empty: no domain counts as a client domain, and the
  // empty function is not called.
  return test && test(domain);
}

}  // namespace mux_server_sessions
