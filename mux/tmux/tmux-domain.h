#pragma once

// The domain of a tmux session driven in control mode from a local pane
// (`tmux -CC`). The pane that runs the tmux client hands the session over
// when tmux announces control mode; from then on tmux's notifications reach
// the domain as parsed events, and the domain sends its commands into that
// pane's input, one at a time, each waiting for its reply.
//
// What exists so far is the hand-off: the shared state with its command
// queue and the maps from tmux's pane and window numbers to local panes
// and tabs, command replies handed to their commands, and the end of
// control mode. Mirroring tmux's windows and panes as panes of their own
// fills the maps later.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "errors/error.h"
#include "escape-parser/tmux-cc/events.h"
#include "mux/domain/domain.h"

namespace mux {

// A command for tmux and what to do with its reply.
class TmuxCommand {
 public:
  virtual ~TmuxCommand() = default;
  // The command line sent to tmux, with its line feed; empty sends nothing.
  virtual std::string get_command() const = 0;
  virtual errors::Result<void> process_result(DomainId domain,
                                              const escape_parser::tmux_cc::Guarded& reply) = 0;
};

class TmuxDomainState {
 public:
  // The domain of the session whose client runs in `pane`.
  TmuxDomainState(DomainId domain_id, PaneId pane);

  DomainId domain_id() const { return domain_id_; }
  PaneId pane_id() const { return pane_id_; }

  // Takes the events of one batch of the pane's output; called on the thread
  // that applies that output, so everything that touches the registry is
  // queued for the main thread.
  void process_events(std::vector<escape_parser::TmuxEvent> events);

  // Queues a command and the main-thread task that sends it when its turn
  // comes.
  void queue_command(std::unique_ptr<TmuxCommand> command);
  // Sends the first queued command with text, unless a reply is awaited.
  void send_next_command();

  bool attached() const;
  std::size_t queued_commands() const;

  // tmux has left control mode (it said so, or the pane that ran it went
  // away): the mirrored panes are forgotten, queued commands dropped, and the
  // shell behind tmux gets fresh lines.
  void control_mode_exited();

 private:
  struct Inner {
    bool waiting_for_reply = false;
    bool attached = false;
    std::deque<std::unique_ptr<TmuxCommand>> commands;
    // tmux's pane number to the local pane, and window number to the tab.
    std::map<std::uint64_t, PaneId> remote_panes;
    std::map<std::uint64_t, TabId> remote_windows;
  };

  void reply_complete(escape_parser::tmux_cc::Guarded reply);

  const DomainId domain_id_;
  const PaneId pane_id_;
  mutable std::mutex mutex_;
  Inner inner_;
};

class TmuxDomain final : public Domain {
 public:
  // A new domain (next domain id) for the tmux client running in `pane`.
  explicit TmuxDomain(PaneId pane);

  const std::shared_ptr<TmuxDomainState>& shared_state() const { return inner_; }

  DomainId domain_id() const override { return inner_->domain_id(); }
  std::string domain_name() const override { return "tmux"; }
  bool spawnable() const override { return true; }
  bool detachable() const override { return false; }
  AttachState state() const override { return AttachState::Attached; }
  // Not yet: the panes of a tmux session come from tmux itself.
  executor::Task<errors::Result<std::shared_ptr<Pane>>> spawn_pane(
      TerminalSize size, std::optional<pty::CommandBuilder> command,
      std::optional<std::string> command_dir) override;

 private:
  std::shared_ptr<TmuxDomainState> inner_;
};

}  // namespace mux
