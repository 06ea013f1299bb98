// The tmux control-mode domain: its events, command queue, reply matching
// and the end of control mode.

#include "mux/tmux/tmux-domain.h"

#include <unistd.h>

#include <cerrno>

#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "mux/log-targets.h"
#include "mux/pane/pane.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/tmux/tmux-commands.h"

namespace mux {
namespace {

namespace cc = escape_parser::tmux_cc;

// Mirrors a tmux session: events parsed from the host pane's output come in through
// process_events, and command lines go out through that pane's input. Pane output is written
// straight to the pane's socket, while most replies and the window changes are handed to spawned
// tasks. At most one command awaits its reply: the attach state goes from the initial guard to
// Idle, then back and forth between Idle and WaitingForResponse, and Exit is final. Several
// threads use the state, so each part has its own mutex; where two are held, the queue's comes
// before the attach state's, and the pane records' before the early output's.
executor::Task<void> dispatch_task(DomainId domain_id) {
  if (auto state = TmuxDomainState::lookup(domain_id)) state->dispatch_next_command();
  co_return;
}

// The command and the reply are taken by value, so the coroutine owns them: handle_reply has
// returned by the time they may be used. A failure is logged and the command is not sent again.
executor::Task<void> reply_task(DomainId domain_id, std::unique_ptr<TmuxCommand> command,
                                cc::Guarded reply) {
  if (auto done = command->process_result(domain_id, reply); !done) {
    logging::error(kTmuxLogTarget, "Tmux processing command result error: {}",
                   done.error().to_string());
  }
  co_return;
}

// The shared pointer keeps the state alive until the task has run, even if the domain is dropped
// in between.
executor::Task<void> remove_window_task(std::shared_ptr<TmuxDomainState> state,
                                        std::uint64_t window) {
  (void)state->remove_window(window);
  co_return;
}

// Sets only the tab's title; the name stored with the window was already changed by rename_window.
// A window without a tab, or a tab closed meanwhile, is passed over.
executor::Task<void> rename_window_task(std::shared_ptr<TmuxDomainState> state,
                                        std::uint64_t window, std::string name) {
  auto mux = Mux::try_get();
  if (!mux) co_return;
  const auto tab_id = state->window_tab(window);
  if (!tab_id) co_return;
  if (auto tab = mux->get_tab(*tab_id)) tab->set_title(name);
}

// The live states by domain id, so that the threads that handle tmux's
// events find their domain without asking the Mux. Never destroyed: a pane
// may end its session while the process exits.
struct LiveStates {
  std::mutex mutex;
  // Weak pointers, so that being listed here does not keep a domain alive.
  std::unordered_map<DomainId, std::weak_ptr<TmuxDomainState>> states;
};

LiveStates& live_states() {
  // Made on first use. C++ runs the initialisation of a local static once, even when several
  // threads arrive together.
  static auto* states = new LiveStates;
  return *states;
}

// Writes all of `bytes`, going on after interruptions and short writes.
errors::Result<void> write_fully(const pty::FileDescriptor& fd,
                                 std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd.raw(), bytes.data(), bytes.size());
    if (written < 0) {
      // A signal interrupted the call before anything was written, so the same bytes are tried
      // again.
      if (errno == EINTR) continue;
      return std::unexpected(errors::system_error("write", errno));
    }
    // If 4 of 10 bytes were taken, the next round starts at the fifth and offers the remaining 6.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

std::string_view attach_state_name(TmuxAttachState state) {
  switch (state) {
    case TmuxAttachState::WaitForInitialGuard:
      return "WaitForInitialGuard";
    case TmuxAttachState::Idle:
      return "Idle";
    case TmuxAttachState::WaitingForResponse:
      return "WaitingForResponse";
    case TmuxAttachState::Exit:
      return "Exit";
  }
  // Reached only by a value outside the enumerators above.
  return "?";
}

// Ending is permanent and may be repeated. The mutex is released before the wake-up, so that a
// woken thread does not run straight into it.
void TmuxActiveLock::end() {
  {
    std::lock_guard lock(mutex);
    ended = true;
  }
  changed.notify_all();
}

void TmuxActiveLock::wait() {
  std::unique_lock lock(mutex);
  // The condition is tested before sleeping and after every wake-up, so an end() that came first
  // is not missed and a spurious wake-up does not let the waiter through.
  changed.wait(lock, [&] { return ended; });
}

bool TmuxActiveLock::has_ended() {
  std::lock_guard lock(mutex);
  return ended;
}

errors::Result<void> write_pane_output(TmuxPaneRecord& record,
                                       std::span<const std::uint8_t> bytes) {
  // The caller holds record.mutex.
  if (!record.output_writer) return errors::fail("the pane has no output socket");
  // Marked before the write, so the pane counts as painted even if the write fails part of the
  // way. Empty output does not count.
  if (!bytes.empty()) record.painted = true;
  return write_fully(*record.output_writer, bytes);
}

std::shared_ptr<TmuxDomainState> TmuxDomainState::create(PaneId host_pane) {
  auto state = std::make_shared<TmuxDomainState>(alloc_domain_id(), host_pane);
  auto& live = live_states();
  std::lock_guard lock(live.mutex);
  // Registered here and not in the constructor, because the weak pointer needs the shared pointer
  // that exists only after construction.
  live.states[state->domain_id()] = state;
  return state;
}

TmuxDomainState::TmuxDomainState(DomainId domain_id, PaneId host_pane)
    : domain_id_(domain_id), host_pane_id_(host_pane) {}

// When the destructor runs, the last shared pointer is gone and this state's own entry has
// expired. An entry under the same id that is still alive belongs to another state and stays.
TmuxDomainState::~TmuxDomainState() {
  auto& live = live_states();
  std::lock_guard lock(live.mutex);
  if (auto found = live.states.find(domain_id_);
      found != live.states.end() && found->second.expired()) {
    live.states.erase(found);
  }
}

std::shared_ptr<TmuxDomainState> TmuxDomainState::lookup(DomainId domain) {
  auto& live = live_states();
  std::lock_guard lock(live.mutex);
  auto found = live.states.find(domain);
  // The entry may outlast its state for a moment while the destructor waits for the mutex. lock()
  // then gives null, the same answer as for an unknown id.
  return found == live.states.end() ? nullptr : found->second.lock();
}

// ---- events

void TmuxDomainState::process_events(std::vector<escape_parser::TmuxEvent> events) {
  for (escape_parser::TmuxEvent& event : events) {
    // Read anew for each event, as one event can change it for the next: the initial guard, for
    // instance, turns it to Idle in the middle of a batch.
    const TmuxAttachState state = attach_state();
    if (logging::enabled(logging::Level::Debug, kTmuxLogTarget)) {
      logging::debug(kTmuxLogTarget, "tmux: {} in state {}", event.debug_text(),
                     attach_state_name(state));
    }
    if (std::holds_alternative<cc::Exit>(event)) {
      // The rest of the batch is of no use once tmux has left.
      control_mode_exited();
      return;
    }
    handle_event(event, state);
  }
  bool queued;
  {
    // Handlers only append their commands, so this is where sending starts, once for the whole
    // batch. It also keeps the queue moving: a reply sets the state back to Idle, and the command
    // behind it is dispatched from here.
    std::lock_guard queue(command_queue_->mutex);
    queued = !command_queue_->commands.empty();
  }
  if (queued && attach_state() == TmuxAttachState::Idle) schedule_dispatch(domain_id_);
}

void TmuxDomainState::handle_event(escape_parser::TmuxEvent& event, TmuxAttachState state) {
  if (auto* reply = std::get_if<cc::Guarded>(&event)) {
    handle_reply(*reply, state);
  } else if (auto* output = std::get_if<cc::Output>(&event)) {
    handle_output(output->pane, output->text);
  } else if (auto* layout = std::get_if<cc::LayoutChange>(&event)) {
    std::string csum;
    // A tmux layout starts with a four-digit checksum, so "b25d,80x24,0,0,0" gives "b25d". The
    // mask finds UTF-8 continuation bytes: if the fifth byte were one, the cut would split a
    // character, and the checksum stays empty, as it does for a text under four bytes.
    if (layout->layout.size() >= 4 &&
        (layout->layout.size() == 4 ||
         (static_cast<unsigned char>(layout->layout[4]) & 0xC0) != 0x80)) {
      csum = layout->layout.substr(0, 4);
    }
    append_command(std::make_unique<ListAllPanes>(layout->window, true, std::move(csum)));
  } else if (auto* session = std::get_if<cc::SessionChanged>(&event)) {
    {
      // Stored before ListCommands is queued, because the handler of its reply reads the id to ask
      // for the windows.
      std::lock_guard lock(session_id_.mutex);
      session_id_.value = session->session;
    }
    append_command(std::make_unique<ListCommands>());
    register_focus_subscriber();
    logging::info(kTmuxLogTarget, "tmux session changed:{}", session->session);
  } else if (auto* added = std::get_if<cc::WindowAdd>(&event)) {
    auto session = session_id();
    // Without a local window there is no place for a new tab, and without a session id no target
    // for the list command, so the event is dropped.
    if (local_window() && session) {
      append_command(std::make_unique<ListAllWindows>(*session, added->window));
      logging::info(kTmuxLogTarget, "tmux window add: {}:{}", *session, added->window);
    }
  } else if (auto* closed = std::get_if<cc::WindowClose>(&event)) {
    // The removal works on the Mux, so it runs as a task and not in the middle of the event batch.
    executor::spawn(remove_window_task(shared_from_this(), closed->window)).detach();
  } else if (auto* unlinked = std::get_if<cc::UnlinkedWindowClose>(&event)) {
    executor::spawn(remove_window_task(shared_from_this(), unlinked->window)).detach();
  } else if (auto* changed = std::get_if<cc::WindowPaneChanged>(&event)) {
    if (!window_tab(changed->window)) return;
    // A pane tmux made active that is not mirrored yet: the one a split
    // asked for.
    if (!window_has_pane(changed->window, changed->pane)) complete_split(changed->pane);
    logging::info(kTmuxLogTarget, "tmux window pane changed: {}:{}", changed->window,
                  changed->pane);
  } else if (auto* renamed = std::get_if<cc::WindowRenamed>(&event)) {
    // The name is copied for both calls: the stored one changes at once, the tab's title when the
    // task runs.
    rename_window(renamed->window, renamed->name);
    executor::spawn(rename_window_task(shared_from_this(), renamed->window, renamed->name))
        .detach();
  } else if (auto* config_error = std::get_if<cc::ConfigError>(&event)) {
    logging::warn(kTmuxLogTarget, "tmux configuration error: {}", config_error->error);
  }
}

void TmuxDomainState::handle_reply(cc::Guarded& reply, TmuxAttachState state) {
  if (state == TmuxAttachState::WaitForInitialGuard) {
    // tmux's answer to the command line that started control mode.
    std::lock_guard lock(attach_state_.mutex);
    // The state passed in was read before this lock was taken. Testing again keeps an exit that
    // came in between from being turned back into Idle.
    if (attach_state_.value == TmuxAttachState::WaitForInitialGuard) {
      attach_state_.value = TmuxAttachState::Idle;
    }
    return;
  }
  // In Idle no command is outstanding, so a block that arrives then has no owner. Matching it
  // would take a command from the queue that was never sent.
  if (state != TmuxAttachState::WaitingForResponse) return;
  std::unique_ptr<TmuxCommand> command;
  {
    std::lock_guard queue(command_queue_->mutex);
    // The exit empties the queue, so a command that was awaited may be gone.
    if (command_queue_->commands.empty()) return;
    // For a text of two lines the command stays in front and the state stays WaitingForResponse,
    // so nothing else is sent until its last block has come.
    if (command_queue_->commands.front()->take_earlier_reply(domain_id_, reply)) return;
    command = std::move(command_queue_->commands.front());
    command_queue_->commands.pop_front();
    std::lock_guard lock(attach_state_.mutex);
    // Idle only follows WaitingForResponse; an Exit set by another thread must stand. Popping the
    // command and changing the state under both locks keeps dispatch_next_command from seeing one
    // without the other.
    if (attach_state_.value == TmuxAttachState::WaitingForResponse) {
      attach_state_.value = TmuxAttachState::Idle;
    }
  }
  if (!command->process_where_received()) {
    // The state is already Idle, so the next command may be sent before this reply has been worked
    // through.
    executor::spawn(reply_task(domain_id_, std::move(command), std::move(reply))).detach();
    return;
  }
  // Runs outside the queue's lock and before the next event of the batch, so captured content is
  // painted ahead of any output that tmux sent after it.
  if (auto done = command->process_result(domain_id_, reply); !done) {
    logging::error(kTmuxLogTarget, "Tmux processing command result error: {}",
                   done.error().to_string());
  }
}

void TmuxDomainState::handle_output(std::uint64_t pane, cc::Bytes& text) {
  SharedPaneRecord record;
  {
    // Under the map's lock: a pane mirrored meanwhile finds what is kept.
    std::lock_guard records(pane_records_.mutex);
    if (auto found = pane_records_.value.find(pane); found != pane_records_.value.end()) {
      record = found->second;
    } else {
      // The pane has no record yet, so the text is kept for take_early_output to hand over.
      std::lock_guard early(early_output_.mutex);
      early_output_.value[pane] = std::move(text);
    }
  }
  if (!record) {
    logging::debug(kTmuxLogTarget, "Tmux pane {} haven't been attached", pane);
    return;
  }
  // The map's lock is released by now, so a slow write does not hold up other panes. The record's
  // mutex keeps this output from mixing with what write_to_pane sends to the same pane.
  std::lock_guard lock(record->mutex);
  if (auto written = write_pane_output(*record, text); !written) {
    logging::error(kTmuxLogTarget, "Failed to write tmux data to output: {}",
                   written.error().to_string());
  }
}

void TmuxDomainState::control_mode_exited() {
  {
    std::lock_guard lock(attach_state_.mutex);
    // Only the first call gets past this point, so the cleanup runs once. Setting Exit before it
    // matters: dispatch_next_command tests the state under the lock and then puts nothing back
    // into the emptied queue.
    if (attach_state_.value == TmuxAttachState::Exit) return;
    attach_state_.value = TmuxAttachState::Exit;
  }
  // The records go with the session: each holds its pane's socket, which
  // would stay open for as long as the domain is registered.
  std::unordered_map<std::uint64_t, SharedPaneRecord> records;
  {
    // The map is emptied by a swap, so the lock is held briefly and the records are released only
    // when this function returns.
    std::lock_guard lock(pane_records_.mutex);
    records.swap(pane_records_.value);
  }
  // Wakes the threads that wait for a pane's end; with the session gone, no further event would do
  // it.
  for (const auto& [id, record] : records) record->active_lock->end();
  {
    std::lock_guard lock(early_output_.mutex);
    early_output_.value.clear();
  }
  std::deque<std::unique_ptr<TmuxCommand>> dropped;
  {
    std::lock_guard queue(command_queue_->mutex);
    // The commands are destroyed after the lock is released, so their destructors do not run under
    // it.
    dropped.swap(command_queue_->commands);
  }
  dropped.clear();
  // Splits still waiting get an error. Without it their callers would wait forever, as no pane
  // will be reported any more.
  complete_all_splits_for_exit();
  // Nothing is typed into the host pane: line feeds there would make the
  // shell behind tmux run empty commands. The notice ends its own line.
}

// ---- focus

namespace {

executor::Task<void> select_pane_task(DomainId domain_id, PaneId local) {
  // Looked up again by id, because the domain may have gone between the notification and this
  // task.
  auto state = TmuxDomainState::lookup(domain_id);
  if (!state) co_return;
  // Panes of other domains have no tmux pane here, so focus moving to them sends nothing.
  if (auto tmux_pane = state->tmux_pane_of(local))
    state->queue_command(std::make_unique<SelectPane>(*tmux_pane));
}

executor::Task<void> select_window_task(DomainId domain_id, WindowId window) {
  auto state = TmuxDomainState::lookup(domain_id);
  auto mux = Mux::try_get();
  if (!state || !mux) co_return;
  // The notification names a window, not a tab, so the active tab is read when the task runs. It
  // leads to a select-window only if it mirrors a tmux window.
  auto tab = mux->get_active_tab_for_window(window);
  if (!tab) co_return;
  if (auto tmux_window = state->window_of_tab(tab->tab_id()))
    state->queue_command(std::make_unique<SelectWindow>(*tmux_window));
}

executor::Task<void> subscribe_task(std::weak_ptr<TmuxDomainState> weak, DomainId domain_id) {
  auto mux = Mux::try_get();
  if (!mux) co_return;
  // Called with the registry's locks held: the work goes to tasks.
  mux->subscribe([weak, domain_id](MuxNotification notification) {
    // The callback holds a weak pointer, so the subscription does not keep the domain alive. Once
    // the state is gone or has exited there is nothing left to select, and the answer is false.
    auto state = weak.lock();
    if (!state || state->attach_state() == TmuxAttachState::Exit) return false;
    // Focus changes during the attach are passed over without ending the subscription. They come
    // from mirroring the windows and would otherwise go back to tmux as selections.
    if (!state->attach_done()) return true;
    if (const auto* focused = notification.get<MuxNotification::PaneFocused>()) {
      executor::spawn(select_pane_task(domain_id, focused->pane_id)).detach();
    } else if (const auto* invalidated = notification.get<MuxNotification::WindowInvalidated>()) {
      executor::spawn(select_window_task(domain_id, invalidated->window_id)).detach();
    }
    return true;
  });
}

}  // namespace

void TmuxDomainState::register_focus_subscriber() {
  // tmux can report a changed session many times. The flag lets only the first report subscribe; a
  // second subscriber would send each selection twice.
  std::call_once(focus_subscribed_,
                 [&] { executor::spawn(subscribe_task(weak_from_this(), domain_id_)).detach(); });
}

// ---- the queue

void TmuxDomainState::append_command(std::unique_ptr<TmuxCommand> command) {
  // Appends without starting a send. Event handlers rely on the check at the end of
  // process_events; other callers use queue_command. The mutex is not recursive, so neither may be
  // called with it held.
  std::lock_guard queue(command_queue_->mutex);
  command_queue_->commands.push_back(std::move(command));
}

void TmuxDomainState::queue_command(std::unique_ptr<TmuxCommand> command) {
  append_command(std::move(command));
  schedule_dispatch(domain_id_);
}

void TmuxDomainState::schedule_dispatch(DomainId domain) {
  // The task carries only the id, so a pending dispatch does not keep the domain alive. Scheduling
  // too often does no harm: a dispatch that finds the state not Idle or the queue empty returns.
  executor::spawn(dispatch_task(domain)).detach();
}

void TmuxDomainState::dispatch_next_command() {
  std::string text;
  // Each round takes one command until one has a text. With an unchanged Resize ahead of a
  // SelectPane for pane 4, the first gives an empty text and is dropped, and the second sends
  // "select-pane -t %4".
  while (text.empty()) {
    if (attach_state() != TmuxAttachState::Idle) return;
    // The front is taken out while its text is made, which may ask the Mux
    // and tabs: nobody else takes from the queue while no reply is awaited.
    std::unique_ptr<TmuxCommand> command;
    {
      std::lock_guard queue(command_queue_->mutex);
      if (command_queue_->commands.empty()) return;
      command = std::move(command_queue_->commands.front());
      command_queue_->commands.pop_front();
    }
    // No lock is held here, as get_command takes locks of its own, such as the one on the pane
    // records.
    text = command->get_command(domain_id_);
    if (text.empty()) continue;
    // Back in front before the write: the reply is read on the host pane's
    // output thread and may come back before the write returns.
    std::lock_guard queue(command_queue_->mutex);
    std::lock_guard lock(attach_state_.mutex);
    // Only the exit leaves Idle meanwhile; it has emptied the queue.
    if (attach_state_.value != TmuxAttachState::Idle) return;
    // Set together with putting the command back in front, so that handle_reply finds both the
    // state and the owner of the reply it receives.
    attach_state_.value = TmuxAttachState::WaitingForResponse;
    command_queue_->commands.push_front(std::move(command));
  }
  logging::debug(kTmuxLogTarget, "sending cmd {}", text);
  if (auto mux = Mux::try_get()) {
    if (auto pane = mux->get_pane(host_pane_id_)) {
      // The locks ended with the loop's last round. Holding them across the write would block
      // handle_reply on the output thread.
      if (auto input = pane->writer()) (void)input->write_all(text);
    }
  }
}

// ---- state access

TmuxAttachState TmuxDomainState::attach_state() {
  // The answer is a snapshot that may be out of date once the lock is released. Code that changes
  // the state therefore tests it again under the mutex.
  std::lock_guard lock(attach_state_.mutex);
  return attach_state_.value;
}

bool TmuxDomainState::attach_done() {
  std::lock_guard lock(attach_done_.mutex);
  return attach_done_.value;
}

void TmuxDomainState::set_attach_done() {
  std::lock_guard lock(attach_done_.mutex);
  attach_done_.value = true;
}

std::optional<std::uint64_t> TmuxDomainState::session_id() {
  std::lock_guard lock(session_id_.mutex);
  // Empty until the first session-changed event.
  return session_id_.value;
}

std::optional<WindowId> TmuxDomainState::local_window() {
  std::lock_guard lock(local_window_.mutex);
  return local_window_.value;
}

std::optional<std::string> TmuxDomainState::tmux_refresh_client_command() {
  std::lock_guard lock(supported_commands_.mutex);
  auto found = supported_commands_.value.find("refresh-client");
  if (found == supported_commands_.value.end()) return std::nullopt;
  return found->second;
}

std::unordered_map<std::string, std::string> TmuxDomainState::supported_commands() {
  std::lock_guard lock(supported_commands_.mutex);
  // Returns a copy, so the caller can search it without the lock while a later ListCommands reply
  // replaces the original.
  return supported_commands_.value;
}

void TmuxDomainState::set_supported_commands(
    std::unordered_map<std::string, std::string> commands) {
  std::lock_guard lock(supported_commands_.mutex);
  supported_commands_.value = std::move(commands);
}

std::optional<TabId> TmuxDomainState::window_tab(std::uint64_t window) {
  std::lock_guard lock(window_tabs_.mutex);
  auto found = window_tabs_.value.find(window);
  if (found == window_tabs_.value.end()) return std::nullopt;
  return found->second.tab_id;
}

std::vector<std::pair<std::uint64_t, TabId>> TmuxDomainState::window_tab_list() {
  std::lock_guard lock(window_tabs_.mutex);
  std::vector<std::pair<std::uint64_t, TabId>> out;
  for (const auto& [window, entry] : window_tabs_.value) out.emplace_back(window, entry.tab_id);
  return out;
}

void TmuxDomainState::rename_window(std::uint64_t window, std::string name) {
  std::lock_guard lock(window_tabs_.mutex);
  auto found = window_tabs_.value.find(window);
  // Does nothing for a window that is not mirrored or whose entry has no name object.
  if (found != window_tabs_.value.end() && found->second.name) found->second.name->set(std::move(name));
}

std::optional<std::uint64_t> TmuxDomainState::window_of_tab(TabId tab) {
  std::lock_guard lock(window_tabs_.mutex);
  // The map is keyed by tmux window, so finding one by its tab means walking it.
  for (const auto& [window, entry] : window_tabs_.value) {
    if (entry.tab_id == tab) return window;
  }
  return std::nullopt;
}

bool TmuxDomainState::note_layout_checksum(std::uint64_t window, const std::string& csum,
                                           bool prune) {
  std::lock_guard lock(window_tabs_.mutex);
  auto found = window_tabs_.value.find(window);
  if (found == window_tabs_.value.end()) return false;
  // With "b25d" stored, a pruning request for "b25d" is refused, while a plain one is let through.
  // A request for "c1a0" stores the new value and goes ahead in both cases, so the same question
  // asked again can get another answer.
  if (found->second.layout_csum == csum) return !prune;
  found->second.layout_csum = csum;
  return true;
}

SharedPaneRecord TmuxDomainState::find_pane_record(std::uint64_t tmux_pane) {
  std::lock_guard lock(pane_records_.mutex);
  auto found = pane_records_.value.find(tmux_pane);
  // The shared pointer stays usable after drop_pane_records has taken the pane out of the map.
  return found == pane_records_.value.end() ? nullptr : found->second;
}

std::optional<PaneId> TmuxDomainState::local_pane_of(std::uint64_t tmux_pane) {
  auto record = find_pane_record(tmux_pane);
  if (!record) return std::nullopt;
  return record->local_pane_id;
}

std::optional<std::uint64_t> TmuxDomainState::tmux_pane_of(PaneId local) {
  std::lock_guard lock(pane_records_.mutex);
  for (const auto& [id, record] : pane_records_.value) {
    if (record->local_pane_id == local) return id;
  }
  return std::nullopt;
}

errors::Result<bool> TmuxDomainState::write_to_pane(std::uint64_t tmux_pane,
                                                    std::span<const std::uint8_t> bytes) {
  auto record = find_pane_record(tmux_pane);
  // An unknown pane is reported as false and not as an error, so callers can tell a pane that has
  // gone from a write that failed.
  if (!record) return false;
  std::lock_guard lock(record->mutex);
  if (auto written = write_pane_output(*record, bytes); !written) {
    return std::unexpected(written.error());
  }
  return true;
}

std::vector<std::uint8_t> TmuxDomainState::take_early_output(std::uint64_t tmux_pane) {
  std::lock_guard lock(early_output_.mutex);
  auto stored = early_output_.value.find(tmux_pane);
  if (stored == early_output_.value.end()) return {};
  auto early = std::move(stored->second);
  // The kept bytes are handed out once; a second call for the same pane returns nothing, so they
  // cannot be painted twice.
  early_output_.value.erase(stored);
  return early;
}

void TmuxDomainState::drop_pane_records(const std::vector<std::uint64_t>& panes) {
  std::vector<SharedPaneRecord> dropped;
  {
    std::lock_guard lock(pane_records_.mutex);
    for (std::uint64_t pane : panes) {
      // Ids without a record are skipped, and so is the second of a repeated id, since the first
      // has already erased the entry.
      if (auto found = pane_records_.value.find(pane); found != pane_records_.value.end()) {
        dropped.push_back(std::move(found->second));
        pane_records_.value.erase(found);
      }
    }
  }
  // Their child-waiters have nothing left to wait for.
  for (const auto& record : dropped) record->active_lock->end();
}

void TmuxDomainState::complete_split(errors::Result<std::uint64_t> result) {
  SplitWaiter waiter;
  {
    std::lock_guard lock(split_waiters_.mutex);
    if (split_waiters_.value.empty()) return;
    // First in, first out: the split that has waited longest gets the result.
    waiter = std::move(split_waiters_.value.front());
    split_waiters_.value.pop_front();
  }
  // Answered after the lock is released, so that code woken by the result can use the waiter queue
  // again.
  waiter->result(std::move(result));
}

void TmuxDomainState::remove_split_waiter(const SplitWaiter& waiter) {
  std::lock_guard lock(split_waiters_.mutex);
  // Compares pointers, so just this promise is removed. If it was already taken out, nothing
  // changes.
  std::erase(split_waiters_.value, waiter);
}

void TmuxDomainState::complete_all_splits_for_exit() {
  std::deque<SplitWaiter> waiters;
  {
    std::lock_guard lock(split_waiters_.mutex);
    // The swap takes over every waiter in one step. One that complete_split has already removed is
    // not in the queue, so it is not answered a second time here.
    waiters.swap(split_waiters_.value);
  }
  for (auto& waiter : waiters) waiter->result(errors::fail("tmux session ended"));
}

// ---- the domain

TmuxDomain::TmuxDomain(PaneId pane) : inner_(TmuxDomainState::create(pane)) {}

bool TmuxDomain::spawnable() const {
  // spawn_pane cannot make a pane: tmux makes them, asked with new-window.
  return false;
}

AttachState TmuxDomain::state() const {
  // Waiting for the initial guard already counts as attached; only the end of control mode makes
  // the domain detached.
  return inner_->attach_state() == TmuxAttachState::Exit ? AttachState::Detached
                                                         : AttachState::Attached;
}

errors::Result<void> TmuxDomain::detach() {
  return errors::fail("detach not implemented for TmuxDomain");
}

executor::Task<errors::Result<std::shared_ptr<Tab>>> TmuxDomain::spawn(
    TerminalSize, std::optional<pty::CommandBuilder>, std::optional<std::string>, WindowId) {
  // The size, command, directory and window arguments are ignored. The result is an error even
  // when tmux makes the window, because the tab arrives later through the window-add event. A
  // caller must not take it to mean that no window will appear.
  inner_->queue_command(std::make_unique<NewWindow>());
  co_return errors::fail("Intention: we use tmux command to do so");
}

executor::Task<errors::Result<std::shared_ptr<Pane>>> TmuxDomain::split_pane(SplitPaneSource,
                                                                             TabId tab,
                                                                             PaneId pane_id,
                                                                             SplitRequest request) {
  // Keeps the state alive across the wait.
  auto state = inner_;
  co_return co_await state->split_pane(tab, pane_id, request);
}

executor::Task<errors::Result<std::shared_ptr<Pane>>> TmuxDomain::spawn_pane(
    TerminalSize, std::optional<pty::CommandBuilder>, std::optional<std::string>) {
  // Unlike spawn, this queues nothing, so tmux is not asked for a window.
  co_return errors::fail("Spawn_pane not yet implemented for TmuxDomain");
}

}  // namespace mux
