#pragma once

// The commands the tmux domain sends, each with its exact text and what it
// does with tmux's reply. Ids are tmux's numbers without their "$", "@" or
// "%", which the texts put back.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "executor/promise/promise.h"
#include "mux/tab/split-types.h"
#include "mux/tmux/tmux-command.h"
#include "pty/system/pty-size.h"

namespace mux {

// The windows of a session; with `window_id`, only that window is mirrored
// from the reply (it is one added since the attach).
class ListAllWindows final : public TmuxCommand {
 public:
  ListAllWindows(std::uint64_t session_id, std::optional<std::uint64_t> window_id)
      : session_id_(session_id), window_id_(window_id) {}
  std::string debug_text() const override;
  std::string get_command(DomainId domain) override;
  errors::Result<void> process_result(DomainId domain,
                                      const escape_parser::tmux_cc::Guarded& reply) override;

 private:
  std::uint64_t session_id_;
  std::optional<std::uint64_t> window_id_;
};

// The panes of a window. With `prune`, sent only when the layout checksum
// changed: panes tmux no longer lists go, new ones are mirrored.
class ListAllPanes final : public TmuxCommand {
 public:
  ListAllPanes(std::uint64_t window_id, bool prune, std::string layout_csum)
      : window_id_(window_id), prune_(prune), layout_csum_(std::move(layout_csum)) {}
  std::string debug_text() const override;
  std::string get_command(DomainId domain) override;
  errors::Result<void> process_result(DomainId domain,
                                      const escape_parser::tmux_cc::Guarded& reply) override;

 private:
  std::uint64_t window_id_;
  bool prune_;
  std::string layout_csum_;
};

// A pane's content with its history, painted into the mirrored pane.
class CapturePane final : public TmuxCommand {
 public:
  CapturePane(std::uint64_t pane_id, std::int64_t history_limit)
      : pane_id_(pane_id), history_limit_(history_limit) {}
  std::string debug_text() const override;
  std::string get_command(DomainId domain) override;
  errors::Result<void> process_result(DomainId domain,
                                      const escape_parser::tmux_cc::Guarded& reply) override;
  bool process_where_received() const override { return true; }

 private:
  std::uint64_t pane_id_;
  std::int64_t history_limit_;
};

// Bytes for a pane's program, each sent as its hexadecimal value.
class SendKeys final : public TmuxCommand {
 public:
  SendKeys(std::vector<std::uint8_t> keys, std::uint64_t pane)
      : keys_(std::move(keys)), pane_(pane) {}
  std::string debug_text() const override;
  std::string get_command(DomainId domain) override;
  errors::Result<void> process_result(DomainId domain,
                                      const escape_parser::tmux_cc::Guarded& reply) override;

 private:
  std::vector<std::uint8_t> keys_;
  std::uint64_t pane_;
};

// A split asked for locally; a refusal ends the split's wait with tmux's
// message.
class SplitPane final : public TmuxCommand {
 public:
  SplitPane(std::uint64_t pane_id, SplitDirection direction,
            std::shared_ptr<executor::Promise<std::uint64_t>> waiter = nullptr)
      : pane_id_(pane_id), direction_(direction), waiter_(std::move(waiter)) {}
  std::string debug_text() const override;
  std::string get_command(DomainId domain) override;
  errors::Result<void> process_result(DomainId domain,
                                      const escape_parser::tmux_cc::Guarded& reply) override;

 private:
  std::uint64_t pane_id_;
  SplitDirection direction_;
  std::shared_ptr<executor::Promise<std::uint64_t>> waiter_;
};

// One tmux verb on one window (@id) or pane (%id), whose reply says only
// whether it was done.
class TargetedCommand : public TmuxCommand {
 public:
  std::string debug_text() const override;
  std::string get_command(DomainId domain) override;
  errors::Result<void> process_result(DomainId domain,
                                      const escape_parser::tmux_cc::Guarded& reply) override;

 protected:
  struct Kind {
    const char* type;   // for the debug text: "SelectWindow"
    const char* field;  // "window_id"
    const char* verb;   // "select-window"
    char sigil;         // '@'
  };
  TargetedCommand(Kind kind, std::uint64_t id) : kind_(kind), id_(id) {}

 private:
  Kind kind_;
  std::uint64_t id_;
};

class SelectWindow final : public TargetedCommand {
 public:
  explicit SelectWindow(std::uint64_t window_id)
      : TargetedCommand({"SelectWindow", "window_id", "select-window", '@'}, window_id) {}
};

class SelectPane final : public TargetedCommand {
 public:
  explicit SelectPane(std::uint64_t pane_id)
      : TargetedCommand({"SelectPane", "pane_id", "select-pane", '%'}, pane_id) {}
};

// A mirrored window closed here; its tab goes when tmux says the window closed.
class KillWindow final : public TargetedCommand {
 public:
  explicit KillWindow(std::uint64_t window_id)
      : TargetedCommand({"KillWindow", "window_id", "kill-window", '@'}, window_id) {}
};

class NewWindow final : public TmuxCommand {
 public:
  std::string debug_text() const override { return "NewWindow"; }
  std::string get_command(DomainId domain) override;
  errors::Result<void> process_result(DomainId domain,
                                      const escape_parser::tmux_cc::Guarded& reply) override;
};

// The commands this tmux knows, which decide the form of resizes.
class ListCommands final : public TmuxCommand {
 public:
  std::string debug_text() const override { return "ListCommands"; }
  std::string get_command(DomainId domain) override;
  errors::Result<void> process_result(DomainId domain,
                                      const escape_parser::tmux_cc::Guarded& reply) override;
};

// A marker: its reply follows those of every command queued before it, so
// the attach is done when it arrives.
class AttachDone final : public TmuxCommand {
 public:
  std::string debug_text() const override { return "AttachDone"; }
  std::string get_command(DomainId domain) override;
  errors::Result<void> process_result(DomainId domain,
                                      const escape_parser::tmux_cc::Guarded& reply) override;
};

// A local pane's new size, sent with its tab's size once the attach is done
// and only when it differs from what tmux last had.
class Resize final : public TmuxCommand {
 public:
  Resize(std::uint64_t pane_id, pty::PtySize size) : pane_id_(pane_id), size_(size) {}
  std::string debug_text() const override;
  std::string get_command(DomainId domain) override;
  errors::Result<void> process_result(DomainId domain,
                                      const escape_parser::tmux_cc::Guarded& reply) override;
  bool take_earlier_reply(DomainId domain, const escape_parser::tmux_cc::Guarded& reply) override;

 private:
  std::uint64_t pane_id_;
  pty::PtySize size_;
  // Blocks still due for the text sent.
  std::size_t replies_due_ = 0;
};

}  // namespace mux
