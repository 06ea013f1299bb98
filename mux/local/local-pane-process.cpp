// LocalPane: following its program's life (the exit, its message, killing),
// whether the pane may close without asking, and the process tree under the
// program.

#include <algorithm>

#include <fmt/format.h>

#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "lua-support/events.h"
#include "lua-support/lua-convert.h"
#include "lua-support/main-thread.h"
#include "mux/local/exit-message.h"
#include "mux/local/local-options.h"
#include "mux/local/local-pane.h"
#include "mux/log-targets.h"
#include "mux/options/mux-options.h"
#include "mux/reader/pane-output.h"
#include "mux/registry/mux.h"
#include "mux/ssh/deferred-pty.h"
#include "mux/tmux/tmux-domain.h"
#include "mux/tmux/tmux-pty.h"
#include "pty/serial/serial-pty.h"

namespace mux {
namespace {

constexpr std::string_view kStatefulHook = "mux-is-process-stateful";

executor::Task<void> prune_after_key() {
  if (auto mux = Mux::try_get()) mux->prune_dead_windows();
  co_return;
}

// What the hook answers: true when the pane may close without a prompt,
// none when the default rule decides.
std::optional<bool> ask_stateful_hook(const process_info::LocalProcessInfo& root) {
  return lua_support::with_lua_config_on_main_thread(
      [&](const lua_support::LuaContext& lua) -> std::optional<bool> {
        if (!lua) return std::nullopt;
        lua_State* L = lua->get();
        lua_support::StackGuard guard(L);
        const dynamic_value::Value tree = root.to_dynamic();
        auto called = lua_support::call_event_callback(L, kStatefulHook, [&](lua_State* S) {
          if (!lua_support::dynamic_to_lua_value(S, tree)) lua_pushnil(S);
          return 1;
        });
        if (!called) {
          logging::error(kLocalPaneLogTarget,
                         "Error while running {} hook: {}, falling back to default behavior",
                         kStatefulHook, called.error());
          return std::nullopt;
        }
        if (!lua_isboolean(L, -1)) return std::nullopt;
        return !lua_toboolean(L, -1);
      });
}

executor::Task<void> detach_tmux_domain(DomainId domain) {
  if (auto mux = Mux::try_get()) mux->remove_domain_panes(domain);
  co_return;
}

}  // namespace

bool LocalPane::is_dead() const {
  std::lock_guard lock(process_mutex_);
  if (std::holds_alternative<ProcessDead>(process_)) return true;
  if (auto* pending = std::get_if<ProcessDeadPendingClose>(&process_)) {
    if (pending->killed) {
      process_ = ProcessDead{};
      logging::debug(kLocalPaneLogTarget, "child state -> {}", debug_string(process_));
    }
    return std::holds_alternative<ProcessDead>(process_);
  }

  auto& running = std::get<ProcessRunning>(process_);
  ExitChannel::Poll poll = running.child_waiter->try_receive();
  if (poll.kind == ExitChannel::Poll::Kind::Empty) return false;
  // A failed wait, or a waiter that ended without a word, counts as code 1.
  const pty::ExitStatus status = poll.status && *poll.status ? **poll.status
                                                             : pty::ExitStatus::with_exit_code(1);

  const LocalOptions options = current_local_options();
  const ExitRules rules{exit_behavior().value_or(current_options().exit_behavior),
                        options.exit_behavior_messaging, options.clean_exit_codes,
                        options.exit_behavior_documentation};
  const ExitOutcome outcome = exit_outcome(rules, status, running.killed, command_);
  // An SSH pane whose failure was shown and closed by a key before the
  // dialogue had ended goes once it has.
  if (outcome.dead || (running.killed && ssh_failure_shown())) {
    process_ = ProcessDead{};
  } else {
    process_ = ProcessDeadPendingClose{false};
  }
  logging::debug(kLocalPaneLogTarget, "child terminated, new state is {}", debug_string(process_));
  // An SSH pane whose connection failed or was lost has said why in its
  // own words, as OpenSSH does; the process's exit adds nothing to that.
  const bool ssh_told_why = ssh_dialogue_owns_pane() || ssh_connection_lost();
  // A serial line has no process to tell of: its device went away.
  std::optional<std::string> message = serial_line_lost_message();
  if (!message && !ssh_told_why) message = outcome.message;
  // Below the program's last output: applied once the reader has reached its end.
  if (message && !message->empty()) inject_after_pane_output(pane_id_, *message);
  return std::holds_alternative<ProcessDead>(process_);
}

void LocalPane::kill() const {
  // A tmux session driven from this pane cannot outlive it: its mirrored
  // panes go as they would after tmux's own exit.
  if (auto tmux = [&] {
        std::lock_guard lock(tmux_mutex_);
        return std::exchange(tmux_, nullptr);
      }()) {
    tmux->control_mode_exited();
    executor::spawn(detach_tmux_domain(tmux->domain_id())).detach();
  }
  std::lock_guard lock(process_mutex_);
  logging::debug(kLocalPaneLogTarget, "killing process in pane {}, state is {}", pane_id_,
                 debug_string(process_));
  if (auto* running = std::get_if<ProcessRunning>(&process_)) {
    (void)running->signaller->kill();
    running->killed = true;
  } else if (auto* pending = std::get_if<ProcessDeadPendingClose>(&process_)) {
    pending->killed = true;
  }
}

std::optional<config::ExitBehavior> LocalPane::exit_behavior() const {
  // An SSH pane whose dialogue still owns it keeps what the dialogue showed
  // when the connection fails, whatever the configuration says; once the
  // remote shell runs, the configuration holds. A lost connection is told
  // in the pane, as OpenSSH tells it, and stays until a key; so is a serial
  // device that went away, the only way a serial line ends by itself. A
  // pane mirrored from tmux goes with its tmux pane, as it does in tmux
  // itself.
  if (ssh_dialogue_owns_pane() || ssh_connection_lost() || on_serial_line() ||
      mirrors_tmux_pane()) {
    return config::ExitBehavior::CloseOnCleanExit;
  }
  return std::nullopt;
}

bool LocalPane::on_serial_line() const {
  std::lock_guard lock(pty_mutex_);
  return dynamic_cast<const pty::SerialMaster*>(pty_.get()) != nullptr;
}

std::optional<std::string> LocalPane::serial_line_lost_message() const {
  std::lock_guard lock(pty_mutex_);
  const auto* serial = dynamic_cast<const pty::SerialMaster*>(pty_.get());
  if (!serial) return std::nullopt;
  auto reason = serial->lost_reason();
  if (!reason) return std::nullopt;
  return fmt::format("\r\nLost the serial port {:?}: {}\r\n", serial->port(), *reason);
}

bool LocalPane::mirrors_tmux_pane() const {
  std::lock_guard lock(pty_mutex_);
  return dynamic_cast<const TmuxPty*>(pty_.get()) != nullptr;
}

bool LocalPane::ssh_connection_lost() const {
  std::lock_guard lock(pty_mutex_);
  if (const auto* wrapped = dynamic_cast<const WrappedSshPty*>(pty_.get())) return wrapped->connection_lost();
  const auto* remote = dynamic_cast<const ssh::SshPty*>(pty_.get());
  return remote && remote->connection_lost();
}

bool LocalPane::ssh_dialogue_owns_pane() const {
  std::lock_guard lock(pty_mutex_);
  const auto* ssh = dynamic_cast<const WrappedSshPty*>(pty_.get());
  return ssh && ssh->still_connecting();
}

bool LocalPane::ssh_failure_shown() const {
  std::lock_guard lock(pty_mutex_);
  const auto* ssh = dynamic_cast<const WrappedSshPty*>(pty_.get());
  return ssh && ssh->failure_shown();
}

bool LocalPane::close_failed_connection() const {
  // The dialogue shows why before its session has ended: a key read in
  // between closes the pane once it has.
  const bool ending = ssh_failure_shown();
  {
    std::lock_guard lock(process_mutex_);
    const bool shown = std::holds_alternative<ProcessDeadPendingClose>(process_) ||
                       (ending && std::holds_alternative<ProcessRunning>(process_));
    if (!shown) return false;
  }
  if (!ending && !ssh_dialogue_owns_pane() && !ssh_connection_lost() && !serial_line_lost_message())
    return false;
  kill();
  executor::spawn(prune_after_key()).detach();
  return true;
}

std::optional<CachedProcInfo> LocalPane::cached_proc_info(CachePolicy policy) const {
  std::lock_guard lock(process_mutex_);
  const auto* running = std::get_if<ProcessRunning>(&process_);
  if (!running || !running->pid) return std::nullopt;
  std::lock_guard tree_lock(proc_tree_mutex_);
  const auto now = std::chrono::steady_clock::now();
  if (policy == CachePolicy::AllowCached && proc_tree_ &&
      now - proc_tree_->updated <= LeaderCache::kMaxAge) {
    return proc_tree_;
  }
  logging::trace(kLocalPaneLogTarget, "CachedProcInfo expired, refresh");
  auto root = process_info::LocalProcessInfo::with_root_pid(*running->pid);
  if (!root) return std::nullopt;
  process_info::LocalProcessInfo foreground = youngest_process(*root);
  proc_tree_ = CachedProcInfo{std::move(*root), std::move(foreground), now};
  logging::trace(kLocalPaneLogTarget, "CachedProcInfo updated");
  return proc_tree_;
}

std::optional<process_info::LocalProcessInfo> LocalPane::get_foreground_process_info(
    CachePolicy policy) const {
  std::optional<pid_t> group;
  {
    std::lock_guard lock(pty_mutex_);
    group = pty_->foreground_process_group();
  }
  if (group) {
    using process_info::LocalProcessInfo;
    const auto leader = static_cast<std::uint32_t>(*group);
    if (auto info = LocalProcessInfo::with_root_pid(leader)) return info;
    // The leader has ended; the rest of its pipeline is in the foreground.
    auto member = LocalProcessInfo::newest_group_member(leader);
    if (!member) return std::nullopt;
    return LocalProcessInfo::with_root_pid(*member);
  }
  auto cached = cached_proc_info(policy);
  if (!cached) return std::nullopt;
  return std::move(cached->foreground);
}

bool LocalPane::can_close_without_prompting(CloseReason) const {
  // A copy: no pane lock is held while the hook runs, so it may query the pane.
  if (auto tree = cached_proc_info(CachePolicy::FetchNow)) {
    logging::trace(kLocalPaneLogTarget, "can_close_without_prompting? procs in pane {}: {}",
                   pane_id_, tree->root.to_dynamic().pretty_string());
    if (auto answer = ask_stateful_hook(tree->root)) return *answer;
    const std::vector<std::string> skip =
        current_local_options().skip_close_confirmation_for_processes_named;
    return std::ranges::all_of(tree->root.executable_names(), [&](const std::string& name) {
      return std::ranges::find(skip, name) != skip.end();
    });
  }
  std::lock_guard lock(pty_mutex_);
  return !pty_->foreground_process_group().has_value();
}

}  // namespace mux
