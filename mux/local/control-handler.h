#pragma once

// Receives the device-control strings of a local pane's terminal that the
// terminal does not answer itself. A string with the single parameter 1000
// is tmux announcing control mode: the handler hands the session to a new
// tmux domain and passes tmux's events on to it until the string ends,
// which detaches the domain again. Everything else is at most logged, when
// log_unknown_escape_sequences is set.
//
// The handler runs on the thread that applies the pane's output, inside the
// terminal's lock: it keeps the domain's state itself at once and leaves the
// registry work (filing the domain, marking the pane, the notice, the
// detach) to main-thread tasks, queued in order.

#include <memory>

#include "escape-parser/dcs/device-control.h"
#include "mux/pane/pane-types.h"
#include "term/terminal/alerts.h"

namespace mux {

class TmuxDomainState;

// What the pane shows when it hands its session to tmux: a line of its own,
// so that the shell's prompt after tmux starts on a fresh line.
inline constexpr std::string_view kTmuxControlModeNoticeLine =
    "[This pane is running tmux control mode. Press q to detach]";
inline constexpr std::string_view kTmuxControlModeNotice =
    "\r\n[This pane is running tmux control mode. Press q to detach]\r\n";

class LocalPaneControlHandler final : public term::DeviceControlHandler {
 public:
  explicit LocalPaneControlHandler(PaneId pane) : pane_id_(pane) {}
  ~LocalPaneControlHandler() override;
  void handle_device_control(escape_parser::DeviceControlMode mode) override;

 private:
  void enter(const escape_parser::EnterDeviceControlMode& header);
  void exit();

  PaneId pane_id_;
  std::shared_ptr<TmuxDomainState> tmux_;
  // Read once per string, not per data byte.
  bool log_unknown_ = false;
};

}  // namespace mux
