// The default behaviours of a domain and the domain id counter.

#include "mux/domain/domain.h"

#include <atomic>

namespace mux {

executor::Task<errors::Result<Domain::MovedPane>> Domain::move_pane_to_new_tab(
    PaneId, std::optional<WindowId>, std::optional<std::string>) {
  co_return MovedPane{};
}

DomainId alloc_domain_id() {
  static std::atomic<DomainId> next{0};
  return next.fetch_add(1);
}

}  // namespace mux
