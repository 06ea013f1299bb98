// What the front end does with each multiplexer notification. The callback
// runs on the notifying thread with the Mux's locks held, so anything that
// touches GUI windows or the front end goes to a GUI-thread task.

#include "config/state/config-state.h"
#include "executor/schedule/spawn.h"
#include "gui/downloads/save-to-downloads.h"
#include "gui/frontend/gui-front-end.h"
#include "gui/frontend/log-targets.h"
#include "logging/log.h"
#include "mux/registry/activity.h"
#include "mux/registry/mux.h"

namespace gui::frontend {
namespace {

// Sorts mux notifications by type and carries out the front end's response. Window reconciles,
// toasts, clipboard writes, pane focus, renames and quitting are wrapped by on_gui_thread into
// spawned tasks that own copies of their data, while downloads and their budget are handled
// directly on the notifying thread. The tasks read the mux and the front end when they run, so
// they act on the state of that moment and not on that of the notification.
template <class F>
void on_gui_thread(F body) {
  // The body is a coroutine parameter and not a capture: parameters are kept in the coroutine
  // frame, while the lambda object is gone at the end of this statement, possibly before the task
  // runs.
  executor::spawn([](F body) -> executor::Task<void> {
    body();
    co_return;
  }(std::move(body)))
      .detach();
}

void reconcile_unless_switching() {
  on_gui_thread([] {
    auto front = try_front_end();
    // The flag is tested when the task runs, so a WorkspaceSwitch made after the notification
    // still holds this reconcile back.
    if (front && !front->switching_workspaces()) (void)front->reconcile_workspace();
  });
}

bool toast_wanted(const mux::SharedClientId& client_id, mux::PaneId pane) {
  auto mux = mux::Mux::get();
  auto location = mux->resolve_pane_id(pane);
  if (!location) return false;
  auto focused = mux->resolve_focused_pane(*client_id);
  // Without a focused pane for this client there is no toast, even under AlwaysShow, because this
  // test comes before the setting is read.
  if (!focused) return false;
  using Handling = config::NotificationHandling;
  switch (config::state::current_config()->notification_handling) {
    case Handling::AlwaysShow: return true;
    case Handling::NeverShow: return false;
    // The three suppressing modes compare ever wider scopes. For an alert from pane 7 while pane 8
    // of the same tab has the focus, this mode shows the toast because 8 differs from 7, but the
    // tab and window modes suppress it because those ids are equal.
    case Handling::SuppressFromFocusedPane: return focused->pane_id != pane;
    case Handling::SuppressFromFocusedTab: return focused->tab_id != location->tab_id;
    case Handling::SuppressFromFocusedWindow: return focused->window_id != location->window_id;
  }
  return true;
}

// Whether the toast is wanted is asked of the Mux in the task: its window
// locks go before the notifying lock held here.
void show_toast(const mux::SharedClientId& client_id, mux::PaneId pane,
                const term::Alert::ToastNotification& toast) {
  // A toast without a title shows its body as the title and leaves the message empty, so the text
  // does not appear twice.
  std::string title = toast.title ? *toast.title : toast.body;
  std::string message = toast.title ? toast.body : std::string();
  on_gui_thread([client_id, pane, title = std::move(title), message = std::move(message)] {
    if (!toast_wanted(client_id, pane)) return;
    if (auto front = try_front_end()) front->host().show_persistent_notification(title, message);
  });
}

// What each pane has saved, for the life of the process.
downloads::DownloadBudget& download_budget() {
  static downloads::DownloadBudget budget;
  return budget;
}

void quit_when_empty() {
  // The count is read in the task, not at the notification, so a spawn that has started by then
  // keeps the GUI running.
  if (mux::Activity::count() != 0) return;
  logging::trace(kFrontendLogTarget, "Mux is now empty, terminate gui");
  front_end()->host().terminate_message_loop();
}

void assign_clipboard(const mux::MuxNotification::AssignClipboard& request) {
  logging::trace(kFrontendLogTarget, "set clipboard in pane {} {} {}", request.pane_id,
                 request.selection == term::ClipboardSelection::Clipboard ? "Clipboard"
                                                                          : "PrimarySelection",
                 request.clipboard ? fmt::format("Some(<{} bytes>)", request.clipboard->size())
                                   : std::string("None"));
  auto front = front_end();
  const auto windows = front->gui_windows();
  if (windows.empty()) {
    logging::error(kFrontendLogTarget, "Cannot assign clipboard as there are no windows");
    return;
  }
  // The first known window, lowest by kind and then id, serves when the pane cannot be resolved or
  // its window is not among the known ones. The pointer refers into the local windows vector,
  // which must outlive it.
  const window::NativeWindow* chosen = &windows.front().first;
  if (auto location = mux::Mux::get()->resolve_pane_id(request.pane_id)) {
    for (const auto& [window, mux_window] : windows) {
      if (mux_window == location->window_id) {
        chosen = &window;
        break;
      }
    }
  }
  const auto which = request.selection == term::ClipboardSelection::Clipboard
                         ? window::Clipboard::Clipboard
                         : window::Clipboard::PrimarySelection;
  front->host().set_clipboard(*chosen, which, request.clipboard.value_or(std::string()));
}

}  // namespace

bool GuiFrontEnd::handle_mux_notification(const mux::SharedClientId& client_id,
                                          const mux::MuxNotification& notification) {
  using N = mux::MuxNotification;
  const auto& value = notification.value;
  // A reconcile compares the mux's whole current state with the known windows, so these four need
  // none of the notification's data, and a repeated one finds nothing left to change.
  if (std::holds_alternative<N::WindowCreated>(value) || std::holds_alternative<N::WindowRemoved>(value) ||
      std::holds_alternative<N::WindowWorkspaceChanged>(value) ||
      std::holds_alternative<N::ActiveWorkspaceChanged>(value)) {
    reconcile_unless_switching();
  } else if (const auto* alert = notification.get<N::Alert>()) {
    if (const auto* toast = std::get_if<term::Alert::ToastNotification>(&alert->alert.value)) {
      show_toast(client_id, alert->pane_id, *toast);
    }
  } else if (notification.get<N::Empty>() != nullptr) {
    if (config::state::current_config()->quit_when_all_windows_are_closed) on_gui_thread(quit_when_empty);
  } else if (const auto* clipboard = notification.get<N::AssignClipboard>()) {
    // The task gets its own copy because the notification is only borrowed for the length of this
    // call.
    on_gui_thread([request = *clipboard] { assign_clipboard(request); });
  } else if (const auto* download = notification.get<N::SaveToDownloads>()) {
    static const std::vector<std::uint8_t> kNoData;
    downloads::save_download(config::state::current_config()->allow_download_protocols,
                             download_budget(), download->pane_id, download->name,
                             download->data ? *download->data : kNoData);
  } else if (const auto* removed = notification.get<N::PaneRemoved>()) {
    download_budget().forget(removed->pane_id);
  } else if (const auto* focused = notification.get<N::PaneFocused>()) {
    on_gui_thread([pane = focused->pane_id] {
      if (auto done = mux::Mux::get()->focus_pane_and_tab(pane); !done) {
        logging::error(kFrontendLogTarget, "Error reconciling PaneFocused notification: {}", done.error());
      }
    });
  } else if (const auto* renamed = notification.get<N::WorkspaceRenamed>()) {
    // By then the rename has reached this client's active workspace too.
    on_gui_thread([renamed = *renamed] {
      const std::string active = mux::Mux::get()->active_workspace();
      // The active name may be read before or after the rename takes effect, so both are accepted.
      // The switch is dropped at the end of this block, which sets the new name for the client and
      // reconciles; a rename of another workspace changes nothing here.
      if (active == renamed.old_workspace || active == renamed.new_workspace) {
        WorkspaceSwitch pending(renamed.new_workspace);
      }
    });
  }
  return true;
}

}  // namespace gui::frontend
