/*
 * Keeps one list of waiting alerts for each pane, all behind one mutex. add puts an alert in the
 * place of one it supersedes or appends it, and take moves the whole list out. A pane has an entry
 * in the map exactly while something waits for it, and that is how add knows whether a taker must
 * be started.
 */
#include "mux/notify/pending-alerts.h"

#include <algorithm>
#include <utility>

namespace mux {

bool supersedes(const term::Alert& later, const term::Alert& earlier) {
  if (later.value.index() != earlier.value.index()) return false;
  if (std::holds_alternative<term::Alert::ToastNotification>(later.value)) return false;
  // A program may mean each value it sets as a message of its own.
  if (std::holds_alternative<term::Alert::SetUserVar>(later.value)) return later == earlier;
  return true;
}

bool PendingAlerts::add(PaneId pane, term::Alert alert) {
  std::lock_guard lock(mutex_);
  auto [at, is_new] = waiting_.try_emplace(pane);
  std::vector<term::Alert>& alerts = at->second;
  auto superseded = std::find_if(alerts.begin(), alerts.end(),
                                 [&](const term::Alert& earlier) { return supersedes(alert, earlier); });
  if (superseded != alerts.end()) {
    *superseded = std::move(alert);
  } else {
    alerts.push_back(std::move(alert));
  }
  return is_new;
}

std::vector<term::Alert> PendingAlerts::take(PaneId pane) {
  std::lock_guard lock(mutex_);
  auto at = waiting_.find(pane);
  if (at == waiting_.end()) return {};
  std::vector<term::Alert> alerts = std::move(at->second);
  // Erased under the same lock as the move: if the empty entry stayed, the next add would return
  // false and nobody would come for its alert.
  waiting_.erase(at);
  return alerts;
}

}  // namespace mux
