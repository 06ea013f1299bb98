#pragma once

// Alerts of a pane's terminal (bell, titles, toasts, user variables) reach
// the registry through here: raised on whatever thread applies the pane's
// output, handled on the main thread. A title alert also retitles the
// pane's tab or window; every alert is then announced as Alert.

#include "mux/pane/pane-types.h"
#include "term/terminal/alerts.h"

namespace mux {

void post_pane_alert(PaneId pane, term::Alert alert);

// The alert handler a pane gives its terminal.
class PaneAlertHandler final : public term::AlertHandler {
 public:
  explicit PaneAlertHandler(PaneId pane) : pane_(pane) {}
  void alert(const term::Alert& alert) override { post_pane_alert(pane_, alert); }

 private:
  PaneId pane_;
};

}  // namespace mux
