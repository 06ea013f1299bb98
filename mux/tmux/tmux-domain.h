#pragma once

// The domain of a tmux session driven in control mode from a local pane
// (`tmux -CC`). The pane that runs the tmux client hands the session over
// when tmux announces control mode; from then on tmux's notifications reach
// the domain as parsed events, and the domain sends its commands into that
// pane's input, one at a time, each waiting for its reply block.
//
// Every tmux window becomes a local tab and every tmux pane a local pane
// (tmux-mirror.cpp) whose output arrives through a socket pair and whose
// input and size changes go back as commands (tmux-pty.h, tmux-commands.h).
//
// Events arrive on the thread that applies the host pane's output; they
// touch only this state and the panes' sockets, and leave registry work to
// main-thread tasks. Replies, the send step and the mirroring run on the
// main thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "errors/error.h"
#include "escape-parser/tmux-cc/events.h"
#include "executor/promise/promise.h"
#include "mux/domain/domain.h"
#include "mux/tmux/tmux-command.h"
#include "mux/tmux/tmux-items.h"
#include "pty/descriptors/file-descriptor.h"

namespace mux {

class Pane;

enum class TmuxAttachState : std::uint8_t { WaitForInitialGuard, Idle, WaitingForResponse, Exit };
std::string_view attach_state_name(TmuxAttachState state);

// Locks. The registry's, a tab's and a pane's locks (and a pane's terminal
// lock) are outer: a tab resizing its panes reaches TmuxPty::resize and the
// command queue, a pane asks TmuxPty::get_size for its record. The domain's
// own locks are inner and held for a few reads and writes only:
//   - command_queue, then attach_state (reply matching, the send step);
//   - pane_records, then early_output (output for a pane not mirrored yet,
//     and taking that output when the pane is);
//   - every other domain lock (window_tabs, a TmuxPaneRecord, session_id,
//     supported_commands, split_waiters, local_window, attach_done, the
//     registry of live states) is taken with no other domain lock held;
//   - a record's active_lock and a split waiter's promise are leaves.
// While a domain lock is held no tmux command is queued, no task is
// spawned and no Mux, Tab or Pane call is made: collect under the lock,
// act after releasing it. The registry work itself runs on the main thread.
template <class T>
struct TmuxLocked {
  std::mutex mutex;
  T value{};
};

// A tmux window's name, as its tab shows it. Nothing runs locally in a
// mirrored pane and tmux keeps the titles its programs set, so an untitled
// pane goes by this name too; shared by the window's panes, renamed with it.
class TmuxWindowName {
 public:
  explicit TmuxWindowName(std::string name) : name_(std::move(name)) {}
  std::string get() {
    std::lock_guard lock(mutex_);
    return name_;
  }
  void set(std::string name) {
    std::lock_guard lock(mutex_);
    name_ = std::move(name);
  }

 private:
  std::mutex mutex_;
  std::string name_;
};

struct TmuxWindowTab {
  TabId tab_id = 0;
  std::uint64_t tmux_window_id = 0;
  std::string layout_csum;
  std::unordered_set<std::uint64_t> panes;
  std::shared_ptr<TmuxWindowName> name;
};

// Set once the control-mode session has ended; a mirrored pane's child waits
// for it.
struct TmuxActiveLock {
  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;

  void end();
  void wait();
  bool has_ended();
};

struct TmuxPaneRecord {
  // Fixed before the record is published in pane_records: read without the
  // lock.
  std::shared_ptr<TmuxActiveLock> active_lock;
  PaneId local_pane_id = 0;
  std::uint64_t session_id = 0;
  std::uint64_t window_id = 0;
  std::uint64_t pane_id = 0;
  // The name of the pane's window.
  std::shared_ptr<TmuxWindowName> window_name;
  // Feeds the local pane's terminal.
  std::optional<pty::FileDescriptor> output_writer;

  // Guards the fields below and the writes into output_writer, so that two
  // writers never interleave.
  std::mutex mutex;
  std::uint64_t cursor_x = 0;
  std::uint64_t cursor_y = 0;
  std::uint64_t pane_width = 0;
  std::uint64_t pane_height = 0;
  std::uint64_t pane_left = 0;
  std::uint64_t pane_top = 0;
  // Something has been written into output_writer.
  bool painted = false;
};
using SharedPaneRecord = std::shared_ptr<TmuxPaneRecord>;
using SplitWaiter = std::shared_ptr<executor::Promise<std::uint64_t>>;

class TmuxDomainState : public std::enable_shared_from_this<TmuxDomainState> {
 public:
  // The domain (next domain id) of the session whose client runs in `pane`.
  static std::shared_ptr<TmuxDomainState> create(PaneId host_pane);
  TmuxDomainState(DomainId domain_id, PaneId host_pane);
  ~TmuxDomainState();

  // The state of the tmux domain `domain` while it lives, or null. Callable
  // from any thread: it does not ask the Mux.
  static std::shared_ptr<TmuxDomainState> lookup(DomainId domain);

  DomainId domain_id() const { return domain_id_; }
  PaneId host_pane_id() const { return host_pane_id_; }
  PaneId pane_id() const { return host_pane_id_; }

  // ---- events and the command queue
  // One batch of the host pane's control-mode events, in order.
  void process_events(std::vector<escape_parser::TmuxEvent> events);
  // Appends without scheduling; `queue_command` also schedules the send step.
  void append_command(std::unique_ptr<TmuxCommand> command);
  void queue_command(std::unique_ptr<TmuxCommand> command);
  // Schedules the send step on the main thread.
  static void schedule_dispatch(DomainId domain);
  // The send step (main thread): writes the first queued command that has
  // text, unless a reply is awaited.
  void dispatch_next_command();
  // tmux has left control mode (said %exit, or its pane or output went): the
  // mirrored panes end, queued commands and pending splits are dropped, and
  // the shell behind tmux gets two fresh lines. Once only.
  void control_mode_exited();

  // ---- mirroring (tmux-mirror.cpp); main thread
  errors::Result<std::shared_ptr<Pane>> create_pane(const PaneItem& item);
  errors::Result<void> apply_window_list(const std::vector<WindowItem>& items, bool single_window);
  errors::Result<void> apply_pane_list(const std::vector<PaneItem>& items);
  // Removes the mirrored panes of the window that tmux no longer lists, and
  // the window's tab when none is left.
  errors::Result<void> prune_window_panes(std::uint64_t window_id,
                                          const std::unordered_set<std::uint64_t>& listed);
  // Mirrors the panes tmux lists for a window that it does not mirror yet,
  // and lays the window's tab out as tmux has it.
  errors::Result<void> sync_window_panes(std::uint64_t window_id,
                                         const std::vector<PaneItem>& items);
  errors::Result<void> remove_window(std::uint64_t window_id);
  // Tells tmux the size of every pane of a tab that a window has sized (one
  // with a dpi) where it differs from tmux's, as a client sets the session's
  // size from its window.
  void send_local_sizes();
  errors::Result<void> add_pane_to_window(std::uint64_t window_id, std::uint64_t pane_id);
  bool window_has_pane(std::uint64_t window_id, std::uint64_t pane_id);
  executor::Task<errors::Result<std::shared_ptr<Pane>>> split_pane(TabId tab, PaneId pane,
                                                                   SplitRequest request);

  // ---- shared pieces, for the commands and the pane facade; each takes
  // its lock and returns a copy
  const std::shared_ptr<TmuxCommandQueue>& command_queue() const { return command_queue_; }
  TmuxAttachState attach_state();
  bool attach_done();
  void set_attach_done();
  std::optional<std::uint64_t> session_id();
  std::optional<std::string> tmux_refresh_client_command();
  // tmux's command names, each with the line list-commands printed for it.
  std::unordered_map<std::string, std::string> supported_commands();
  void set_supported_commands(std::unordered_map<std::string, std::string> commands);
  // The local tab of tmux window `window`, and every window with its tab.
  std::optional<TabId> window_tab(std::uint64_t window);
  std::vector<std::pair<std::uint64_t, TabId>> window_tab_list();
  std::optional<std::uint64_t> window_of_tab(TabId tab);
  // tmux renamed `window`: its panes go by the new name.
  void rename_window(std::uint64_t window, std::string name);
  // Stores `csum` as the window's layout checksum; whether a pane list is
  // due: always when it changed, otherwise only when `prune` is false. False
  // for a window that is not mirrored.
  bool note_layout_checksum(std::uint64_t window, const std::string& csum, bool prune);
  SharedPaneRecord find_pane_record(std::uint64_t tmux_pane);
  std::optional<PaneId> local_pane_of(std::uint64_t tmux_pane);
  std::optional<std::uint64_t> tmux_pane_of(PaneId local);
  // Writes into the mirrored pane of `tmux_pane`; false when it has none.
  errors::Result<bool> write_to_pane(std::uint64_t tmux_pane, std::span<const std::uint8_t> bytes);
  // The oldest pending split gets `result`.
  void complete_split(errors::Result<std::uint64_t> result);
  void remove_split_waiter(const SplitWaiter& waiter);
  void add_split_waiter(SplitWaiter waiter);
  // The local window that holds the mirrored tabs, once there is one.
  std::optional<WindowId> local_window();

 private:
  void handle_event(escape_parser::TmuxEvent& event, TmuxAttachState state);
  void handle_reply(escape_parser::tmux_cc::Guarded& reply, TmuxAttachState state);
  void handle_output(std::uint64_t pane, escape_parser::tmux_cc::Bytes& text);
  void register_focus_subscriber();
  void complete_all_splits_for_exit();
  std::vector<std::uint8_t> take_early_output(std::uint64_t tmux_pane);
  // Removes the records of `panes`; their children end.
  void drop_pane_records(const std::vector<std::uint64_t>& panes);
  errors::Result<void> fill_new_tab(const std::shared_ptr<class Tab>& tab, const WindowItem& item,
                                    std::vector<std::uint64_t>& created);

  const std::shared_ptr<TmuxCommandQueue> command_queue_ = std::make_shared<TmuxCommandQueue>();
  const DomainId domain_id_;
  const PaneId host_pane_id_;
  TmuxLocked<std::optional<WindowId>> local_window_;
  TmuxLocked<std::unordered_map<std::uint64_t, TmuxWindowTab>> window_tabs_;
  TmuxLocked<std::unordered_map<std::uint64_t, SharedPaneRecord>> pane_records_;
  TmuxLocked<std::optional<std::uint64_t>> session_id_;
  TmuxLocked<std::unordered_map<std::string, std::string>> supported_commands_;
  TmuxLocked<std::deque<SplitWaiter>> split_waiters_;
  TmuxLocked<std::unordered_map<std::uint64_t, std::vector<std::uint8_t>>> early_output_;
  // Starts at WaitForInitialGuard, the first state.
  TmuxLocked<TmuxAttachState> attach_state_;
  TmuxLocked<bool> attach_done_;
  std::once_flag focus_subscribed_;
};

// Writes all of `bytes` into the pane's socket.
errors::Result<void> write_pane_output(TmuxPaneRecord& record, std::span<const std::uint8_t> bytes);

class TmuxDomain final : public Domain {
 public:
  // A new domain (next domain id) for the tmux client running in `pane`.
  explicit TmuxDomain(PaneId pane);

  const std::shared_ptr<TmuxDomainState>& shared_state() const { return inner_; }

  DomainId domain_id() const override { return inner_->domain_id(); }
  std::string domain_name() const override { return "tmux"; }
  // New panes come from tmux, while the session lasts.
  bool spawnable() const override;
  bool detachable() const override { return false; }
  // Detached once tmux has left control mode.
  AttachState state() const override;
  errors::Result<void> detach() override;

  // Asks tmux for a new window, which arrives through its notifications; the
  // call itself always fails.
  executor::Task<errors::Result<std::shared_ptr<Tab>>> spawn(
      TerminalSize size, std::optional<pty::CommandBuilder> command,
      std::optional<std::string> command_dir, WindowId window) override;
  executor::Task<errors::Result<std::shared_ptr<Pane>>> split_pane(SplitPaneSource source,
                                                                   TabId tab, PaneId pane_id,
                                                                   SplitRequest request) override;
  executor::Task<errors::Result<std::shared_ptr<Pane>>> spawn_pane(
      TerminalSize size, std::optional<pty::CommandBuilder> command,
      std::optional<std::string> command_dir) override;

 private:
  std::shared_ptr<TmuxDomainState> inner_;
};

}  // namespace mux
