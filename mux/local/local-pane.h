#pragma once

// LocalPane: the pane of a program on a pseudo-terminal of this machine, or
// behind a facade that behaves like one. It owns the pane's terminal, the
// master side of the pseudo-terminal and the writer into it, the program's
// process state, and small caches of what runs in the pane.
//
//   auto pane = LocalPane::create(id, std::move(terminal), std::move(child),
//                                 std::move(master), writer, domain_id, "\"bash\" in domain \"local\"");
//   mux->add_pane(pane);   // starts the output reader, which applies output
//
// Each field that changes sits behind a lock of its own. Locks nest only as
// process -> process tree, and terminal -> tmux domain (the device-control
// handler runs while output is applied); operations that look at the tmux
// field release it before they take the terminal lock. A search takes the
// terminal lock in short turns, so output keeps flowing while it scans.
//
// The process state, exit messages, closing rule and process caches are in
// local-pane-process.cpp; the tmux behaviour in local-pane.cpp with the other
// pane operations; logical lines and search in local-pane-search.cpp.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "mux/local/leader-info.h"
#include "mux/local/pane-writer.h"
#include "mux/local/process-state.h"
#include "mux/local/terminal-modes-cache.h"
#include "mux/pane/pane.h"
#include "mux/pane/terminal-mutex.h"
#include "pty/system/pty-system.h"
#include "term/terminal/terminal.h"

namespace mux {

class TmuxDomainState;

class LocalPane final : public Pane {
 public:
  // Starts the child-waiter thread with `child` and installs the pane's
  // device-control and alert handlers on the terminal. A thread that cannot
  // be started is fatal ("failed to spawn thread").
  static std::shared_ptr<LocalPane> create(PaneId pane_id, std::unique_ptr<term::Terminal> terminal,
                                           std::unique_ptr<pty::Child> child,
                                           std::unique_ptr<pty::MasterPty> pty,
                                           std::shared_ptr<SharedPaneWriter> writer,
                                           DomainId domain_id, std::string command);
  // Asks a running program to end.
  ~LocalPane() override;

  // The description shown in the exit messages.
  const std::string& command_description() const { return command_; }

  // Present exactly while tmux runs in control mode in this pane.
  void set_tmux_domain(std::shared_ptr<TmuxDomainState> state) const;
  std::shared_ptr<TmuxDomainState> tmux_domain() const;

  // Runs `visit` with the terminal locked; for tests and diagnostics.
  template <class F>
  decltype(auto) with_terminal(F&& visit) const {
    std::lock_guard lock(terminal_mutex_);
    return std::forward<F>(visit)(*terminal_);
  }

  // ---- Pane
  PaneId pane_id() const override { return pane_id_; }
  StableCursorPosition get_cursor_position() const override;
  SequenceNo current_seqno() const override;
  dynamic_value::Value get_metadata() const override;
  bool password_input() const override;
  RangeSet get_changed_since(RowRange range, SequenceNo seqno) const override;
  std::pair<StableRowIndex, std::vector<surface::Line>> get_lines(RowRange range) const override;
  void with_lines_mut(
      RowRange range,
      const std::function<void(StableRowIndex, std::span<surface::Line*>)>& visit) const override;
  void for_each_logical_line_in_range_mut(
      RowRange range,
      const std::function<bool(RowRange, std::span<surface::Line*>)>& visit) const override;
  RenderableDimensions get_dimensions() const override;
  std::string get_title() const override;
  term::Progress get_progress() const override;
  errors::Result<> send_paste(std::string_view text) const override;
  errors::Result<> write_input(std::string_view bytes) const override;
  errors::Result<std::unique_ptr<pty::PtyReader>> reader() const override;
  std::optional<LockedWriter> writer() const override;
  bool take_input_written() const override { return writer_ && writer_->take_written(); }
  errors::Result<> resize(const TerminalSize& size) const override;
  errors::Result<> key_down(const input_types::KeyCode& key,
                            input_types::Modifiers modifiers) const override;
  errors::Result<> key_up(const input_types::KeyCode& key,
                          input_types::Modifiers modifiers) const override;
  errors::Result<> mouse_event(const term::MouseEvent& event) const override;
  void perform_actions(std::vector<escape_parser::Action> actions) const override;
  std::unique_ptr<OutputBatch> begin_output() const override;
  bool is_dead() const override;
  void kill() const override;
  term::ColorPalette palette() const override;
  DomainId domain_id() const override { return domain_id_; }
  std::uint8_t keyboard_encoding_flags() const override;
  std::map<std::string, std::string> get_user_vars() const override;
  void erase_scrollback(ScrollbackEraseMode mode) const override;
  void focus_changed(bool focused) const override;
  bool has_unseen_output() const override;
  bool can_close_without_prompting(CloseReason reason) const override;
  executor::Task<errors::Result<std::vector<SearchResult>>> search(
      Pattern pattern, RowRange range, std::optional<std::uint32_t> limit) const override;
  errors::Result<std::vector<term::SemanticZone>> get_semantic_zones() const override;
  bool is_mouse_grabbed() const override;
  bool is_alt_screen_active() const override;
  void set_clipboard(std::shared_ptr<term::Clipboard> clipboard) const override;
  void set_download_handler(std::shared_ptr<term::DownloadHandler> handler) const override;
  void set_config(term::SharedTerminalConfiguration config) const override;
  term::SharedTerminalConfiguration get_config() const override;
  std::optional<std::string> get_current_working_dir(CachePolicy policy) const override;
  std::optional<std::string> get_foreground_process_name(CachePolicy policy) const override;
  std::optional<process_info::LocalProcessInfo> get_foreground_process_info(
      CachePolicy policy) const override;
  std::optional<std::string> tty_name() const override;
  std::optional<config::ExitBehavior> exit_behavior() const override;
  // A key in an SSH pane whose connection failed or was lost, or in a
  // serial pane whose device went away, closes it once the failure is
  // shown; whether this key did.
  bool close_failed_connection() const;

 private:
  LocalPane(PaneId pane_id, DomainId domain_id, std::string command,
            std::unique_ptr<term::Terminal> terminal, std::unique_ptr<pty::MasterPty> pty,
            std::shared_ptr<SharedPaneWriter> writer, ProcessState process,
            std::shared_ptr<LeaderCache> leader);

  bool in_tmux_mode() const { return tmux_domain() != nullptr; }
  // The pty is an SSH pane's facade whose dialogue has not handed over a
  // remote pty (yet, or ever).
  bool ssh_dialogue_owns_pane() const;
  // Whether the pane shows a pane of a tmux session in control mode.
  bool mirrors_tmux_pane() const;
  // The pty is a remote one whose connection went away under it.
  bool ssh_connection_lost() const;
  // The pty is an SSH pane's facade whose dialogue has shown why the
  // connection failed, though it may still be ending.
  bool ssh_failure_shown() const;
  // The pty is a serial line.
  bool on_serial_line() const;
  // What the pane says once its serial device has gone; none while it is
  // there, or for a pane that is no serial line.
  std::optional<std::string> serial_line_lost_message() const;
  // The process tree under the program, from the cache when the policy
  // allows; none once the program has ended or when /proc cannot be read.
  std::optional<CachedProcInfo> cached_proc_info(CachePolicy policy) const;

  const PaneId pane_id_;
  const DomainId domain_id_;
  const std::string command_;

  mutable TerminalMutex terminal_mutex_;
  std::unique_ptr<term::Terminal> terminal_;
  // Output batches waiting for the terminal lock; a search between two turns
  // lets them go first.
  mutable std::atomic<int> output_waiting_{0};
  mutable std::mutex process_mutex_;
  mutable ProcessState process_;
  mutable std::mutex pty_mutex_;
  std::unique_ptr<pty::MasterPty> pty_;
  // Each frame asks for the password mode; the pty is asked after output.
  mutable TerminalModesCache modes_;
  std::shared_ptr<SharedPaneWriter> writer_;
  mutable std::mutex tmux_mutex_;
  mutable std::shared_ptr<TmuxDomainState> tmux_;
  mutable std::mutex proc_tree_mutex_;
  mutable std::optional<CachedProcInfo> proc_tree_;
  std::shared_ptr<LeaderCache> leader_;

  // Whether the terminal's modes are those of a password prompt (canonical
  // input without echo); none when they cannot be read.
  std::optional<bool> reads_password() const;
};

// "file://" and the path as percent-encoded segments, always ending in "/".
std::string directory_url(std::string_view path);

// The size for the pseudo-terminal: within check_terminal_size's bounds,
// and each field must fit in 16 bits, else "out of range integral type
// conversion attempted".
errors::Result<pty::PtySize> pty_size_of(const TerminalSize& size);

}  // namespace mux
