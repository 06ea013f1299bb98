// The main-thread task of a pane's alerts.

#include "mux/notify/pane-alert.h"

#include "executor/schedule/spawn.h"
#include "mux/notify/pending-alerts.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace mux {
namespace {

PendingAlerts& pending_alerts() {
  static PendingAlerts pending;
  return pending;
}

void handle_alert(Mux& mux, PaneId pane, term::Alert alert) {
  auto location = mux.resolve_pane_id(pane);
  if (const auto* title = std::get_if<term::Alert::TabTitleChanged>(&alert.value)) {
    if (location) {
      if (auto tab = mux.get_tab(location->tab_id)) tab->set_title(title->title.value_or(""));
    }
  } else if (const auto* title = std::get_if<term::Alert::WindowTitleChanged>(&alert.value)) {
    if (location) {
      if (auto window = mux.get_window_mut(location->window_id)) (*window)->set_title(title->title);
    }
  }
  mux.notify(MuxNotification::Alert{pane, std::move(alert)});
}

executor::Task<void> alerts_task(PaneId pane) {
  // Taken first, so that an alert raised from here on starts a task of its own.
  std::vector<term::Alert> alerts = pending_alerts().take(pane);
  auto mux = Mux::try_get();
  if (!mux) co_return;
  for (term::Alert& alert : alerts) handle_alert(*mux, pane, std::move(alert));
}

}  // namespace

void post_pane_alert(PaneId pane, term::Alert alert) {
  if (pending_alerts().add(pane, std::move(alert))) executor::spawn(alerts_task(pane)).detach();
}

}  // namespace mux
