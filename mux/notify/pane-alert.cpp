// The main-thread task of a pane's alert.

#include "mux/notify/pane-alert.h"

#include "executor/schedule/spawn.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace mux {
namespace {

executor::Task<void> alert_task(PaneId pane, term::Alert alert) {
  auto mux = Mux::try_get();
  if (!mux) co_return;
  auto location = mux->resolve_pane_id(pane);
  if (const auto* title = std::get_if<term::Alert::TabTitleChanged>(&alert.value)) {
    if (location) {
      if (auto tab = mux->get_tab(location->tab_id)) tab->set_title(title->title.value_or(""));
    }
  } else if (const auto* title = std::get_if<term::Alert::WindowTitleChanged>(&alert.value)) {
    if (location) {
      if (auto window = mux->get_window_mut(location->window_id)) (*window)->set_title(title->title);
    }
  }
  mux->notify(MuxNotification::Alert{pane, std::move(alert)});
}

}  // namespace

void post_pane_alert(PaneId pane, term::Alert alert) {
  executor::spawn(alert_task(pane, std::move(alert))).detach();
}

}  // namespace mux
