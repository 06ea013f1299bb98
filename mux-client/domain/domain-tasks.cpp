// The reconnection supervisor's main-thread tasks.

#include "mux-client/client/domain-tasks.h"

#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "mux-client/domain/client-domain.h"
#include "mux-client/log-targets.h"
#include "mux/registry/mux.h"

namespace mux_client {

namespace {

executor::Task<errors::Result<void>> resync_after_reconnect(mux::ConnectionUI ui,
                                                            mux::DomainId local_domain_id) {
  auto link = link_for_domain(local_domain_id);
  if (!link) co_return std::unexpected(std::move(link.error()));
  auto panes = co_await (*link)->client.list_panes();
  if (!panes) co_return std::unexpected(std::move(panes.error()));
  auto reconciled = co_await ClientDomain::reconcile(*link, std::move(*panes), std::nullopt);
  if (!reconciled) co_return reconciled;
  ui.close();
  co_return errors::Result<void>{};
}

executor::Task<errors::Result<void>> detach_after_disconnect(mux::DomainId local_domain_id) {
  auto mux = mux::Mux::try_get();
  if (!mux) co_return errors::Result<void>{};
  auto domain = client_domain_by_id(*mux, local_domain_id);
  if (!domain) co_return std::unexpected(std::move(domain.error()));
  (*domain)->perform_detach();
  co_return errors::Result<void>{};
}

}  // namespace

void start_resync_after_reconnect(mux::ConnectionUI ui, mux::DomainId local_domain_id) {
  executor::spawn(resync_after_reconnect(std::move(ui), local_domain_id)).detach();
}

void start_detach_after_disconnect(mux::DomainId local_domain_id) {
  executor::spawn(detach_after_disconnect(local_domain_id)).detach();
}

}  // namespace mux_client
