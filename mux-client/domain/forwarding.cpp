// Local changes the server must hear of: a window's workspace and title, a
// tab's title and a workspace rename, each sent by a task of its own whose
// outcome nobody waits for.

#include <thread>

#include "executor/schedule/spawn.h"
#include "executor/thread/spawn-into-new-thread.h"
#include "logging/log.h"
#include "mux-client/domain/client-domain.h"
#include "mux-client/log-targets.h"

namespace mux_client {

namespace {

// Sends local changes on to the server a client domain is attached to. The registry's notification
// arrives in on_mux_notification, which picks the kind of change and spawns a detached coroutine
// that makes one request through the link's client. Windows and tabs are named by the server's
// ids, so a change to one without a mapping is dropped. The title and rename tasks keep the link
// found at notification time, while the workspace task looks up the domain and its link again when
// it runs. Results of the requests are discarded, so a failure is neither logged nor retried here.
executor::Task<void> forward_tab_title(std::string title, std::shared_ptr<ClientDomainLink> link,
                                       mux::TabId remote) {
  codec::TabTitleChanged request{remote, std::move(title)};
  (void)co_await link->client.set_tab_title(std::move(request));
}

// The title a second after the change, so that a burst sends the settled one.
executor::Task<void> forward_window_title(mux::WindowId local, mux::WindowId remote,
                                          std::shared_ptr<ClientDomainLink> link) {
  // The sleep blocks a thread of its own, not the one that runs this coroutine. Changes at 0, 0.2
  // and 0.4 seconds still send three requests, at about 1, 1.2 and 1.4 seconds, but each reads the
  // title as it is by then.
  auto waiting = executor::spawn_into_new_thread([]() -> errors::Result<void> {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return {};
  });
  (void)co_await std::move(waiting);
  // Looked up after the wait, since the registry or the window may have gone during that second.
  auto mux = mux::Mux::try_get();
  if (!mux) co_return;
  std::string title;
  {
    // The block ends the hold on the window before the request is awaited; only the copied title
    // is carried across the remote call.
    auto window = mux->get_window(local);
    if (!window) co_return;
    title = (*window)->title();
  }
  codec::WindowTitleChanged request{remote, std::move(title)};
  (void)co_await link->client.set_window_title(std::move(request));
}

executor::Task<void> forward_window_workspace(mux::DomainId domain_id, mux::WindowId local) {
  auto mux = mux::Mux::try_get();
  if (!mux) co_return;
  auto domain = client_domain_by_id(*mux, domain_id);
  if (!domain) co_return;
  auto link = (*domain)->link();
  // A detached domain has no link and ends in the same way as a window the server does not know.
  auto remote = link ? link->local_to_remote_window(local) : std::nullopt;
  if (!remote) {
    logging::debug(kDomainLogTarget,
                   "local window id {} has no known remote window id while reconciling a local "
                   "WindowWorkspaceChanged event",
                   local);
    co_return;
  }
  std::string workspace;
  {
    auto window = mux->get_window(local);
    if (!window) co_return;
    // Read from the window when the task runs, so of two quick changes both requests may carry the
    // later name.
    workspace = (*window)->workspace();
  }
  codec::SetWindowWorkspace request{*remote, std::move(workspace)};
  (void)co_await link->client.set_window_workspace(std::move(request));
}

executor::Task<void> forward_workspace_rename(std::string old_name, std::string new_name,
                                              std::shared_ptr<ClientDomainLink> link) {
  codec::RenameWorkspace request{std::move(old_name), std::move(new_name)};
  (void)co_await link->client.rename_workspace(std::move(request));
}

}  // namespace

// Runs with the registry's subscriber lock held, so it only does lookups and leaves the remote
// calls to the spawned tasks.
bool ClientDomain::on_mux_notification(mux::DomainId domain_id,
                                       const mux::MuxNotification& notification) {
  auto mux = mux::Mux::try_get();
  if (!mux) return false;
  auto domain = std::dynamic_pointer_cast<ClientDomain>(mux->get_domain(domain_id));
  if (!domain) return false;
  const auto& value = notification.value;
  if (const auto* workspace = std::get_if<mux::MuxNotification::WindowWorkspaceChanged>(&value)) {
    executor::spawn(forward_window_workspace(domain_id, workspace->window_id)).detach();
  } else if (const auto* tab = std::get_if<mux::MuxNotification::TabTitleChanged>(&value)) {
    auto link = domain->link();
    auto remote = domain->local_to_remote_tab(tab->tab_id);
    if (link && remote) executor::spawn(forward_tab_title(tab->title, link, *remote)).detach();
  } else if (const auto* window = std::get_if<mux::MuxNotification::WindowTitleChanged>(&value)) {
    auto link = domain->link();
    auto remote = link ? link->local_to_remote_window(window->window_id) : std::nullopt;
    // A remote id can only have come from a link, so the link needs no test of its own here.
    if (remote) executor::spawn(forward_window_title(window->window_id, *remote, link)).detach();
  } else if (const auto* renamed = std::get_if<mux::MuxNotification::WorkspaceRenamed>(&value)) {
    // Only a rename of a workspace this side has goes back, so that the
    // server's echo of it ends here.
    auto link = domain->link();
    if (link && renamed->had_windows) {
      executor::spawn(
          forward_workspace_rename(renamed->old_workspace, renamed->new_workspace, link))
          .detach();
    }
  }
  // Also reached for other kinds of notification and while the domain is detached, so the
  // subscription outlives a detach and serves the next attachment.
  return true;
}

}  // namespace mux_client
