// The front end's creation, its GUI-thread slot, the known windows and the
// reconcile of GUI windows with the active workspace.

#include "gui/frontend/gui-front-end.h"

#include "errors/panic.h"
#include "executor/schedule/spawn.h"
#include "gui/frontend/connection-host.h"
#include "gui/frontend/log-targets.h"
#include "logging/log.h"
#include "mux/registry/mux.h"
#include "window/common/connection.h"
#include "window/common/spawn-queue.h"

namespace gui::frontend {
namespace {

// Keeps a map from GUI windows to mux windows in step with the workspace that is active for one
// client identity. Creation subscribes to the mux and fills a thread-local slot, which front_end
// and try_front_end read and which must be filled before a WorkspaceSwitch is made. Recording or
// forgetting a window, or dropping a WorkspaceSwitch, leads to reconcile_workspace: it keeps,
// retargets or closes existing windows at once and leaves missing ones to the create_windows task.
// While a switch is pending, its flag holds back the reconciles that recording and forgetting
// would start.
thread_local std::shared_ptr<GuiFrontEnd> gui_thread_front_end;

std::string known_windows_text(const KnownWindows& windows) {
  std::string text = "{";
  for (const auto& [window, mux_window] : windows) {
    if (text.size() > 1) text += ", ";
    text += fmt::format("{}: {}", window.id_debug_text(), mux_window);
  }
  return text + "}";
}

}  // namespace

GuiFrontEnd::GuiFrontEnd(std::shared_ptr<WindowHost> host, mux::SharedClientId client_id)
    : host_(std::move(host)), client_id_(std::move(client_id)) {}

// The body runs before the members are destroyed, so the connection slot is released while the
// host and the known windows still exist.
GuiFrontEnd::~GuiFrontEnd() { window::Connection::release_current(); }

errors::Result<std::shared_ptr<GuiFrontEnd>> GuiFrontEnd::try_new() {
  auto connection = window::Connection::create_new();
  if (!connection) return std::unexpected(connection.error());
  window::Connection::set_for_this_thread(*connection);
  window::install_spawn_schedulers();
  return try_new_with_host(std::make_shared<ConnectionHost>());
}

errors::Result<std::shared_ptr<GuiFrontEnd>> GuiFrontEnd::try_new_with_host(
    std::shared_ptr<WindowHost> host) {
  auto mux = mux::Mux::get();
  mux::SharedClientId client_id = mux->active_identity();
  // toast_wanted later dereferences this identity without a check, so a missing one has to stop
  // the program here.
  if (!client_id) errors::panic("to have set my own id");
  std::shared_ptr<GuiFrontEnd> front_end(new GuiFrontEnd(std::move(host), client_id));
  // The callback captures the identity and not the front end, so the subscription does not keep
  // the front end alive; tasks find it through the thread's slot.
  mux->subscribe([client_id](mux::MuxNotification notification) {
    return handle_mux_notification(client_id, notification);
  });
  // The program's start has loaded the configuration already: loading it
  // again here ran the side effects of its top level twice.
  gui_thread_front_end = front_end;
  front_end->config_subscription_.reset();
  // A reload reaches the GUI thread as a task that takes the new configuration.
  front_end->config_subscription_ = config::state::add_config_reload_subscriber([] {
    executor::spawn([]() -> executor::Task<void> {
      (void)config::state::current_config();
      co_return;
    }()).detach();
    return true;
  });
  return front_end;
}

std::shared_ptr<GuiFrontEnd> front_end() {
  if (!gui_thread_front_end) errors::panic("to be called on gui thread");
  return gui_thread_front_end;
}

std::shared_ptr<GuiFrontEnd> try_front_end() { return gui_thread_front_end; }

void shutdown_front_end() {
  // Drops only the slot's reference: a create_windows task still in progress holds its own, and
  // the destructor then waits for that task to end.
  gui_thread_front_end.reset();
}

std::vector<std::pair<window::NativeWindow, mux::WindowId>> GuiFrontEnd::gui_windows() const {
  return {known_windows_.begin(), known_windows_.end()};
}

void GuiFrontEnd::record_known_window(const window::NativeWindow& window, mux::WindowId mux_window) {
  known_windows_.insert_or_assign(window, mux_window);
  if (!switching_workspaces_) (void)reconcile_workspace();
}

void GuiFrontEnd::forget_known_window(const window::NativeWindow& window) {
  known_windows_.erase(window);
  if (!switching_workspaces_) (void)reconcile_workspace();
}

void GuiFrontEnd::switch_workspace(const std::string& workspace) {
  mux::Mux::get()->set_active_workspace_for_client(client_id_, workspace);
  // The flag has to be cleared before the reconcile, which would otherwise return early on an
  // empty workspace and leave the old windows in place.
  switching_workspaces_ = false;
  (void)reconcile_workspace();
}

executor::PromiseFuture<void> GuiFrontEnd::reconcile_workspace() {
  executor::Promise<void> done;
  auto future = done.get_future();
  auto mux = mux::Mux::get();

  std::string workspace = mux->active_workspace_for_client(client_id_);
  if (mux->is_workspace_empty(workspace)) {
    // With a switch pending, an empty workspace is left alone: the future completes at once, no
    // window is touched and no other workspace is chosen.
    if (switching_workspaces_) {
      done.result({});
      return future;
    }
    for (const auto& name : mux->iter_workspaces()) {
      if (!mux->is_workspace_empty(name)) {
        mux->set_active_workspace_for_client(client_id_, name);
        logging::debug(kFrontendLogTarget, "using {} instead, as it is not empty", name);
        break;
      }
    }
  }
  // Read again because the loop may have picked another workspace. If all were empty the name is
  // unchanged, nothing is wanted and the known windows are closed.
  workspace = mux->active_workspace_for_client(client_id_);
  logging::debug(kFrontendLogTarget, "workspace is {}, fixup windows", workspace);

  std::vector<mux::WindowId> wanted = mux->iter_windows_in_workspace(workspace);
  KnownWindows previous = std::exchange(known_windows_, {});
  KnownWindows kept;
  std::vector<window::NativeWindow> orphans;
  for (const auto& [window, mux_window] : previous) {
    auto found = std::find(wanted.begin(), wanted.end(), mux_window);
    if (found != wanted.end()) {
      kept.emplace(window, mux_window);
      // Each wanted id is matched once, so a second GUI window on the same mux window becomes an
      // orphan. With wanted 1, 2, 3 and known A on 1 and B on 9, A is kept, B is retargeted to 2,
      // and 3 is left for create_windows.
      wanted.erase(found);
    } else {
      orphans.push_back(window);
    }
  }
  for (const auto& window : orphans) {
    if (!wanted.empty()) {
      const mux::WindowId next = wanted.front();
      wanted.erase(wanted.begin());
      host_->show_mux_window(window, next);
      kept.emplace(window, next);
    } else {
      host_->close_window(window);
      // Forgetting the id lets create_windows make a window for it again later; previous still
      // holds the entry, so at() finds it.
      created_mux_windows_.erase(previous.at(window));
    }
  }
  logging::trace(kFrontendLogTarget, "reconcile: windows -> {}", known_windows_text(kept));
  known_windows_ = std::move(kept);

  executor::spawn(create_windows(shared_from_this(), std::move(wanted), std::move(done))).detach();
  return future;
}

executor::Task<void> GuiFrontEnd::create_windows(std::shared_ptr<GuiFrontEnd> self,
                                                 std::vector<mux::WindowId> wanted,
                                                 executor::Promise<void> done) {
  for (const mux::WindowId mux_window : wanted) {
    bool shown = false;
    for (const auto& [window, id] : self->known_windows_) shown = shown || id == mux_window;
    // Checked anew for each id, since another reconcile may have run during an earlier co_await
    // and shown this mux window or begun making it.
    if (shown || self->created_mux_windows_.contains(mux_window)) continue;
    // Marked before the co_await so that an overlapping reconcile skips this id instead of making
    // a second window.
    self->created_mux_windows_.insert(mux_window);
    logging::trace(kFrontendLogTarget, "Creating TermWindow for mux_window_id={}", mux_window);
    auto created = co_await self->host_->new_window(mux_window);
    if (!created) {
      logging::error(kFrontendLogTarget, "Failed to create window: {}", created.error());
      mux::Mux::get()->kill_window(mux_window);
      self->created_mux_windows_.erase(mux_window);
    }
  }
  done.result({});
}

WorkspaceSwitch::WorkspaceSwitch(std::string workspace) : workspace_(std::move(workspace)) {
  front_end()->switching_workspaces_ = true;
}

WorkspaceSwitch::WorkspaceSwitch(WorkspaceSwitch&& other) noexcept
    : workspace_(std::exchange(other.workspace_, std::nullopt)) {}

WorkspaceSwitch::~WorkspaceSwitch() {
  if (workspace_) {
    // A switch dropped after shutdown_front_end, or on a thread without a front end, does nothing.
    if (auto front = try_front_end()) front->switch_workspace(*workspace_);
  }
}

}  // namespace gui::frontend
