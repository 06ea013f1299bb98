#pragma once

// A request to tmux in control mode: the command line to send and what to do
// with the reply block tmux answers it with. The domain keeps them in a
// first-in first-out queue and sends the front one when no reply is
// outstanding (tmux-domain.h).

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "errors/error.h"
#include "escape-parser/tmux-cc/events.h"
#include "mux/pane/pane-types.h"

namespace mux {

class TmuxCommand {
 public:
  virtual ~TmuxCommand() = default;
  // The record's name and fields, for log records.
  virtual std::string debug_text() const = 0;
  // The line or lines to send, each ending in a line feed; empty sends
  // nothing and the record is dropped.
  virtual std::string get_command(DomainId domain) = 0;
  virtual errors::Result<void> process_result(DomainId domain,
                                              const escape_parser::tmux_cc::Guarded& reply) = 0;
  // A reply that only feeds panes is handled where tmux's output arrives,
  // so that it keeps its place among the pane output around it.
  virtual bool process_where_received() const { return false; }
  // tmux answers every line with a block of its own: a text of several
  // lines takes the blocks before the last here, each with its error.
  virtual bool take_earlier_reply(DomainId, const escape_parser::tmux_cc::Guarded&) {
    return false;
  }
};

struct TmuxCommandQueue {
  std::mutex mutex;
  std::deque<std::unique_ptr<TmuxCommand>> commands;
};

}  // namespace mux
