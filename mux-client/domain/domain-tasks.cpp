// The reconnection supervisor's main-thread tasks.

#include "mux-client/client/domain-tasks.h"

#include <atomic>

#include <fmt/format.h>

#include "executor/schedule/spawn.h"
#include "executor/thread/spawn-into-new-thread.h"
#include "logging/log.h"
#include "mux-client/client/client-errors.h"
#include "mux-client/client/window-titles.h"
#include "mux-client/domain/client-domain.h"
#include "mux-client/log-targets.h"
#include "mux-client/pane/client-pane.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace mux_client {

namespace {

// Carries out what must happen on this side when a connection comes back, ends or is lost for
// good. After a reconnect the server's panes are listed again and reconciled with the local
// registry; after a disconnect the domain is detached at once; after a lost server its panes are
// frozen, a notice waits for a key, and the detach comes last. The start functions spawn these
// coroutines detached, so a task's error reaches no caller. Tasks are given a domain id and look
// the domain or its link up when they run.
executor::Task<errors::Result<void>> resync_after_reconnect(mux::ConnectionUI ui,
                                                            mux::DomainId local_domain_id) {
  auto link = link_for_domain(local_domain_id);
  if (!link) co_return std::unexpected(std::move(link.error()));
  auto panes = co_await (*link)->client.list_panes();
  if (!panes) co_return std::unexpected(std::move(panes.error()));
  auto reconciled = co_await ClientDomain::reconcile(*link, std::move(*panes), std::nullopt);
  if (!reconciled) co_return reconciled;
  // Closed only after the reconcile has succeeded, so the connection window stays up until the
  // mirrored panes are current again.
  ui.close();
  co_return errors::Result<void>{};
}

executor::Task<errors::Result<void>> detach_after_disconnect(mux::DomainId local_domain_id) {
  auto mux = mux::Mux::try_get();
  // Without a registry there is no domain left to detach, which counts as success.
  if (!mux) co_return errors::Result<void>{};
  auto domain = client_domain_by_id(*mux, local_domain_id);
  if (!domain) co_return std::unexpected(std::move(domain.error()));
  (*domain)->perform_detach();
  co_return errors::Result<void>{};
}

// Where the domain's panes are shown, and whether they are all the
// registry shows.
struct LostDomainPlace {
  // Empty when no pane of the domain can be resolved to a window; the notice is then skipped and
  // the detach follows directly.
  std::optional<mux::WindowId> window;
  mux::TerminalSize size{24, 80, 0, 0, 0};
  // Cleared by the first pane of another domain, so a registry without panes leaves it true.
  bool only_panes = true;
};

LostDomainPlace find_lost_domain_place(const mux::Mux& mux, mux::DomainId local_domain_id) {
  LostDomainPlace place;
  for (const auto& pane : mux.iter_panes()) {
    if (pane->domain_id() != local_domain_id) {
      place.only_panes = false;
      continue;
    }
    // The loop goes on after the window is found, because a later pane may still belong to another
    // domain. With panes of domains 5, 5 and 3 and the id 5, the first pane gives the window and
    // only the third clears only_panes.
    if (place.window) continue;
    if (auto location = mux.resolve_pane_id(pane->pane_id())) {
      place.window = location->window_id;
      if (auto tab = mux.get_tab(location->tab_id)) place.size = tab->get_size();
    }
  }
  return place;
}

// Nothing in this file sets the flag back, so it stays true for the rest of the process.
std::atomic<bool>& lost_server_took_last_window_flag() {
  static std::atomic<bool> flag{false};
  return flag;
}

// Every pane of the domain keeps its rows under the notice, and asks the
// server for nothing more.
void mark_domain_panes_lost(mux::Mux& mux, mux::DomainId local_domain_id,
                            const std::string& notice) {
  for (const auto& pane : mux.iter_panes()) {
    if (pane->domain_id() != local_domain_id) continue;
    auto client_pane = std::dynamic_pointer_cast<ClientPane>(pane);
    if (!client_pane) continue;
    client_pane->with_renderable([&](Renderable& cache) { cache.mark_lost(notice); });
    // The cache changed without output from the server, so the registry's subscribers have to be
    // told that the pane looks different.
    mux.notify(mux::MuxNotification(mux::MuxNotification::PaneOutput{pane->pane_id()}));
  }
}

executor::Task<errors::Result<void>> detach_after_lost_server(mux::DomainId local_domain_id,
                                                              errors::Error reason) {
  auto mux = mux::Mux::try_get();
  if (!mux) co_return errors::Result<void>{};
  auto domain = client_domain_by_id(*mux, local_domain_id);
  if (!domain) co_return std::unexpected(std::move(domain.error()));
  const std::string name = (*domain)->domain_name();
  logging::info(kClientLogTarget, "lost the connection to the server {}: {}", name,
                reason.to_string());
  const std::string text = lost_server_text(name, reason);
  // Taken before the notice is created, so that nothing the notice adds to the registry is counted
  // as another domain's pane.
  const LostDomainPlace place = find_lost_domain_place(*mux, local_domain_id);
  mark_domain_panes_lost(*mux, local_domain_id, text);
  // The panes stay, frozen, behind the notice until the user has read it.
  if (place.window) {
    auto ui = mux::ConnectionUI::create(place.window, place.size, true);
    ui.title(kLostServerTitle);
    ui.output_str(text + "\n\n");
    const std::string prompt = place.only_panes
                                   ? std::string("Press a key to close this window")
                                   : fmt::format("Press a key to close the tabs of {}", name);
    // Named: g++ 12 mishandles temporaries bound to coroutine parameters.
    auto waiting = executor::spawn_into_new_thread([ui, prompt] { return ui.wait_for_key(prompt); });
    auto pressed = co_await std::move(waiting);
    // A failed wait is only logged: the notice is still closed and the domain still detached.
    if (!pressed)
      logging::debug(kClientLogTarget, "lost server notice: {}", pressed.error().to_string());
    ui.close();
  }
  // Stored before the detach, so that code reacting to the panes' removal already sees it.
  if (place.only_panes) lost_server_took_last_window_flag().store(true);
  (*domain)->perform_detach();
  co_return errors::Result<void>{};
}

}  // namespace

// A reason that yields no detail gives the short form. For a domain "box" and the detail "timed
// out" the text is "Lost the connection to the server box: timed out".
std::string lost_server_text(std::string_view domain_name, const errors::Error& reason) {
  const auto detail = connection_loss_detail(reason);
  if (!detail) return fmt::format("Lost the connection to the server {}", domain_name);
  return fmt::format("Lost the connection to the server {}: {}", domain_name, *detail);
}

bool lost_server_took_last_window() { return lost_server_took_last_window_flag().load(); }

void start_detach_after_lost_server(mux::DomainId local_domain_id, errors::Error reason) {
  executor::spawn(detach_after_lost_server(local_domain_id, std::move(reason))).detach();
}

void start_resync_after_reconnect(mux::ConnectionUI ui, mux::DomainId local_domain_id) {
  executor::spawn(resync_after_reconnect(std::move(ui), local_domain_id)).detach();
}

void start_detach_after_disconnect(mux::DomainId local_domain_id) {
  executor::spawn(detach_after_disconnect(local_domain_id)).detach();
}

}  // namespace mux_client
