// Device-control strings of a local pane: the tmux control-mode hand-off.

#include "mux/local/control-handler.h"

#include <fmt/format.h>

#include "escape-parser/parser/char-debug.h"
#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "mux/local/local-options.h"
#include "mux/local/local-pane.h"
#include "mux/log-targets.h"
#include "mux/reader/pane-output.h"
#include "mux/registry/mux.h"
#include "mux/tmux/tmux-domain.h"

namespace mux {
namespace {

// Event dumps are pane output: at most this much reaches the log.
constexpr std::size_t kLoggedEventBytes = 256;

// Runs as a queued task, by which time the registry or the pane may be gone, hence the two early
// returns. The cast gives null both for a missing pane and for one of another kind.
executor::Task<void> enter_control_mode(std::shared_ptr<TmuxDomain> domain, PaneId pane_id) {
  auto mux = Mux::try_get();
  if (!mux) co_return;
  mux->add_domain(domain);
  auto pane = std::dynamic_pointer_cast<LocalPane>(mux->get_pane(pane_id));
  if (!pane) co_return;
  pane->set_tmux_domain(domain->shared_state());
  inject_pane_output(pane_id, kTmuxControlModeNotice);
}

// The domain's panes are removed even when the hosting pane no longer exists.
executor::Task<void> leave_control_mode(PaneId pane_id, DomainId domain_id) {
  auto mux = Mux::try_get();
  if (!mux) co_return;
  if (auto pane = std::dynamic_pointer_cast<LocalPane>(mux->get_pane(pane_id))) {
    pane->set_tmux_domain(nullptr);
  }
  mux->remove_domain_panes(domain_id);
}

// Formatting stops at the first event that takes the text past 256 bytes, so a long list is not
// rendered in full just to be cut.
std::string events_debug(const escape_parser::DeviceControlMode::TmuxEventList& events) {
  std::string text = "[";
  for (const auto& event : events) {
    if (text.size() > 1) text += ", ";
    text += event.debug_text();
    if (text.size() > kLoggedEventBytes) break;
  }
  if (text.size() > kLoggedEventBytes) {
    // Steps back over UTF-8 continuation bytes so that no character is split: if a three-byte
    // character starts at 255, the cut moves from 256 to 255.
    std::size_t cut = kLoggedEventBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
  }
  return text + "]";
}

}  // namespace

void LocalPaneControlHandler::handle_device_control(escape_parser::DeviceControlMode mode) {
  if (const auto* header = mode.as_enter()) {
    enter(*header);
  } else if (mode.is_exit()) {
    exit();
  } else if (const auto* data = mode.as_data()) {
    if (log_unknown_) {
      logging::warn(kLocalPaneLogTarget, "unhandled DeviceControlMode::Data {:x} {}", data->byte,
                    escape_parser::quoted_char_debug(data->byte));
    }
  } else if (mode.as_short_device_control()) {
    if (current_local_options().log_unknown_escape_sequences) {
      logging::warn(kLocalPaneLogTarget, "unhandled: {}", mode.debug_string());
    }
  } else if (auto* events = mode.as_tmux_events()) {
    if (tmux_) {
      tmux_->process_events(std::move(*events));
    } else {
      // Events with no session to receive them are logged whatever the option says.
      logging::warn(kLocalPaneLogTarget, "unhandled DeviceControlMode::TmuxEvents {}",
                    events_debug(*events));
    }
  }
}

void LocalPaneControlHandler::enter(const escape_parser::EnterDeviceControlMode& header) {
  // Stored before the control-mode test, because the data bytes that follow use it as well.
  log_unknown_ = current_local_options().log_unknown_escape_sequences;
  // The final byte is not looked at: tmux has used more than one.
  const bool control_mode = header.params == std::vector<std::int64_t>{1000} &&
                            header.intermediates.empty() && !header.ignored_extra_intermediates;
  if (!control_mode) {
    if (log_unknown_) {
      logging::warn(kLocalPaneLogTarget, "unknown DeviceControlMode::Enter {}",
                    header.debug_string());
    }
    return;
  }
  logging::info(kLocalPaneLogTarget, "tmux -CC mode requested");
  auto domain = std::make_shared<TmuxDomain>(pane_id_);
  // The state is kept before the domain is moved into the task, so events that arrive before that
  // task runs already have a receiver.
  tmux_ = domain->shared_state();
  executor::spawn(enter_control_mode(std::move(domain), pane_id_)).detach();
}

// exit() empties tmux_, so a session that ended normally is not told a second time here.
LocalPaneControlHandler::~LocalPaneControlHandler() {
  // The pane goes while tmux still runs in it.
  if (tmux_) tmux_->control_mode_exited();
}

void LocalPaneControlHandler::exit() {
  // Taking the pointer out first makes a repeated exit, or the exit of a string that was not
  // tmux's, do nothing.
  auto tmux = std::exchange(tmux_, nullptr);
  if (!tmux) return;
  if (tmux->attach_state() != TmuxAttachState::Exit) {
    // A line outside control mode, or tmux gone without saying so.
    logging::warn(kLocalPaneLogTarget, "tmux control mode ended without %exit");
  }
  tmux->control_mode_exited();
  // The state has already been told, so only the registry work is left to the task.
  executor::spawn(leave_control_mode(pane_id_, tmux->domain_id())).detach();
}

}  // namespace mux
