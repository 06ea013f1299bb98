// The installed maker, guarded by one lock.

#include "mux/domain/client-domain-maker.h"

#include <mutex>

namespace mux {

namespace {

struct Maker {
  std::mutex mutex;
  ClientDomainMaker make;
  ClientDomainTest is_client;
};

Maker& maker() {
  static Maker* installed = new Maker();  // read during shutdown too
  return *installed;
}

}  // namespace

const std::string& ClientDomainConfig::name() const {
  return std::visit([](const auto& domain) -> const std::string& { return domain.name; }, value);
}

void set_client_domain_maker(ClientDomainMaker make, ClientDomainTest is_client) {
  std::lock_guard lock(maker().mutex);
  maker().make = std::move(make);
  maker().is_client = std::move(is_client);
}

ClientDomainMaker client_domain_maker() {
  std::lock_guard lock(maker().mutex);
  return maker().make;
}

bool is_client_domain(const Domain& domain) {
  ClientDomainTest test;
  {
    std::lock_guard lock(maker().mutex);
    test = maker().is_client;
  }
  return test && test(domain);
}

}  // namespace mux
