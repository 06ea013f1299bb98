// The tmux control-mode domain: its command queue, replies and the end of
// control mode.

#include "mux/tmux/tmux-domain.h"

#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "mux/log-targets.h"
#include "mux/pane/pane.h"
#include "mux/registry/mux.h"

namespace mux {
namespace {

executor::Task<void> send_next_command_task(DomainId domain_id) {
  auto mux = Mux::try_get();
  if (!mux) co_return;
  auto domain = std::dynamic_pointer_cast<TmuxDomain>(mux->get_domain(domain_id));
  if (domain) domain->shared_state()->send_next_command();
}

executor::Task<void> command_result_task(DomainId domain_id, std::unique_ptr<TmuxCommand> command,
                                         escape_parser::tmux_cc::Guarded reply) {
  if (auto done = command->process_result(domain_id, reply); !done) {
    logging::error(kTmuxLogTarget, "Tmux processing command result error: {}", done.error());
  }
  co_return;
}

// tmux has left control mode: the shell behind it gets fresh lines.
executor::Task<void> after_exit_task(PaneId pane_id) {
  auto mux = Mux::try_get();
  if (!mux) co_return;
  auto pane = mux->get_pane(pane_id);
  if (!pane) co_return;
  if (auto input = pane->writer()) (void)input->write_all("\n\n");
}

}  // namespace

TmuxDomainState::TmuxDomainState(DomainId domain_id, PaneId pane)
    : domain_id_(domain_id), pane_id_(pane) {}

void TmuxDomainState::process_events(std::vector<escape_parser::TmuxEvent> events) {
  for (escape_parser::TmuxEvent& event : events) {
    logging::trace(kTmuxLogTarget, "tmux event: {}", event.kind_name());
    if (auto* reply = std::get_if<escape_parser::tmux_cc::Guarded>(&event)) {
      reply_complete(std::move(*reply));
    } else if (std::holds_alternative<escape_parser::tmux_cc::Exit>(event)) {
      control_mode_exited();
    }
  }
}

void TmuxDomainState::reply_complete(escape_parser::tmux_cc::Guarded reply) {
  std::unique_ptr<TmuxCommand> command;
  {
    std::lock_guard lock(mutex_);
    inner_.waiting_for_reply = false;
    if (!inner_.commands.empty()) {
      command = std::move(inner_.commands.front());
      inner_.commands.pop_front();
    }
  }
  // tmux answers the command line it was started with before any of ours.
  if (!command) return;
  executor::spawn(command_result_task(domain_id_, std::move(command), std::move(reply))).detach();
  executor::spawn(send_next_command_task(domain_id_)).detach();
}

void TmuxDomainState::control_mode_exited() {
  {
    std::lock_guard lock(mutex_);
    inner_.remote_panes.clear();
    inner_.remote_windows.clear();
    inner_.commands.clear();
    inner_.waiting_for_reply = false;
  }
  executor::spawn_with_low_priority(after_exit_task(pane_id_)).detach();
}

void TmuxDomainState::queue_command(std::unique_ptr<TmuxCommand> command) {
  {
    std::lock_guard lock(mutex_);
    inner_.commands.push_back(std::move(command));
  }
  executor::spawn(send_next_command_task(domain_id_)).detach();
}

void TmuxDomainState::send_next_command() {
  std::string text;
  {
    std::lock_guard lock(mutex_);
    if (inner_.waiting_for_reply) return;
    while (!inner_.commands.empty() && inner_.commands.front()->get_command().empty()) {
      inner_.commands.pop_front();
    }
    if (inner_.commands.empty()) return;
    text = inner_.commands.front()->get_command();
    inner_.waiting_for_reply = true;
  }
  logging::debug(kTmuxLogTarget, "sending cmd {}", text);
  auto mux = Mux::try_get();
  auto pane = mux ? mux->get_pane(pane_id_) : nullptr;
  if (!pane) return;
  if (auto input = pane->writer()) (void)input->write_all(text);
}

bool TmuxDomainState::attached() const {
  std::lock_guard lock(mutex_);
  return inner_.attached;
}

std::size_t TmuxDomainState::queued_commands() const {
  std::lock_guard lock(mutex_);
  return inner_.commands.size();
}

TmuxDomain::TmuxDomain(PaneId pane)
    : inner_(std::make_shared<TmuxDomainState>(alloc_domain_id(), pane)) {}

executor::Task<errors::Result<std::shared_ptr<Pane>>> TmuxDomain::spawn_pane(
    TerminalSize, std::optional<pty::CommandBuilder>, std::optional<std::string>) {
  co_return errors::fail("the tmux domain cannot spawn panes yet");
}

}  // namespace mux
