// Pushes from the server: sorted on the client thread, applied by
// main-thread tasks.

#include "mux-client/client/unilateral.h"

#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "mux-client/client/client-errors.h"
#include "mux-client/domain/client-domain.h"
#include "mux-client/log-targets.h"
#include "mux-client/pane/client-pane.h"

namespace mux_client {

namespace {

// Brings the server's pushes into the local registry. process_unilateral sorts a message by its
// payload type, spawns a detached coroutine for it and returns; errors met later inside a task do
// not reach its caller. Pushes for a pane go to the client pane that mirrors it, titles and
// workspaces are set on the mapped window or tab, and changes to the tab layout cause a resync.
// Tasks fetch the registry, and those bound to a domain also look it up by id, because either may
// have gone by the time they run.
executor::Task<errors::Result<void>> resync_domain(const std::shared_ptr<ClientDomain>& domain) {
  auto task = domain->resync();
  co_return co_await std::move(task);
}

executor::Task<errors::Result<void>> process_pane_unilateral(mux::PaneId remote,
                                                             mux::DomainId domain_id,
                                                             codec::DecodedPdu decoded) {
  auto mux = mux::Mux::try_get();
  if (!mux) co_return errors::Result<void>{};
  auto domain = client_domain_by_id(*mux, domain_id);
  if (!domain) co_return std::unexpected(std::move(domain.error()));
  // Reads the domain's link anew on each call, so a lookup after a resync sees the maps as they
  // then are. A domain without a link gives the same empty answer as an unknown pane.
  auto map = [&]() -> std::optional<mux::PaneId> {
    auto link = (*domain)->link();
    return link ? link->remote_to_local_pane(remote) : std::nullopt;
  };
  auto local = map();
  if (!local) {
    logging::debug(kClientLogTarget, "got {}, pane not found locally, resync",
                   decoded.pdu.pdu_name());
    // The push may concern a pane this side has not listed yet, and a resync can add its mapping.
    // It is tried once here: a pane still unmapped afterwards is an error, which keeps an unknown
    // id from causing resyncs without end.
    auto synced = co_await resync_domain(*domain);
    if (!synced) co_return synced;
    local = map();
    if (!local) co_return std::unexpected(remote_pane_has_no_local_pane(remote));
  }
  // A mapping can outlive its local pane, so the id found above does not prove that the pane is
  // still registered.
  auto pane = mux->get_pane(*local);
  if (!pane) {
    logging::debug(kClientLogTarget, "got {}, but local pane {} no longer exists; resync",
                   decoded.pdu.pdu_name(), *local);
    auto synced = co_await resync_domain(*domain);
    if (!synced) co_return synced;
    // The old local id must not be reused after the resync. If remote pane 7 was mapped to local
    // pane 12, which is gone, the resync may have mapped 7 to a new pane 15.
    local = map();
    if (!local) co_return std::unexpected(remote_pane_has_no_local_pane(remote));
    pane = mux->get_pane(*local);
    if (!pane) co_return errors::failf("local pane {} not found", *local);
  }
  // The cast gives null for a pane of another class, which could not take the message.
  auto client_pane = std::dynamic_pointer_cast<ClientPane>(pane);
  if (!client_pane) {
    const std::string text = fmt::format(
        "received unilateral PDU for pane {} which is not an instance of ClientPane: {}", *local,
        decoded.pdu.pdu_name());
    logging::error(kClientLogTarget, "{}", text);
    co_return errors::fail(text);
  }
  // Moves the payload out, so the uses of its name for logs and errors have to come before this.
  auto handled = client_pane->process_unilateral(std::move(decoded.pdu));
  co_return co_await std::move(handled);
}

executor::Task<errors::Result<void>> apply_remote_titles(mux::DomainId domain_id, codec::Pdu pdu) {
  auto mux = mux::Mux::try_get();
  if (!mux) co_return errors::fail("no more mux");
  auto domain = client_domain_by_id(*mux, domain_id);
  if (!domain) co_return std::unexpected(std::move(domain.error()));
  if (auto* window = pdu.get_if<codec::WindowTitleChanged>()) {
    (*domain)->process_remote_window_title_change(window->window_id, window->title);
  } else if (auto* tab = pdu.get_if<codec::TabTitleChanged>()) {
    (*domain)->process_remote_tab_title_change(tab->tab_id, tab->title);
  } else if (auto* workspace = pdu.get_if<codec::WindowWorkspaceChanged>()) {
    auto link = (*domain)->link();
    auto local = link ? link->remote_to_local_window(workspace->window_id) : std::nullopt;
    // An unmapped window is an error, whereas a mapped one that has left the registry is passed
    // over on the next line and the task still succeeds.
    if (!local) co_return errors::failf("no local window for remote window id {}", workspace->window_id);
    if (auto held = mux->get_window_mut(*local)) (*held)->set_workspace(workspace->workspace);
  }
  co_return errors::Result<void>{};
}

executor::Task<errors::Result<void>> apply_remote_workspace_rename(std::string old_name,
                                                                   std::string new_name) {
  auto mux = mux::Mux::try_get();
  if (!mux) co_return errors::fail("no more mux");
  logging::debug(kClientLogTarget, "got a rename {} -> {}", old_name, new_name);
  // Workspaces are known by name and not by a mapped id, so the rename applies to the whole
  // registry and needs no domain.
  mux->rename_workspace(old_name, new_name);
  co_return errors::Result<void>{};
}

executor::Task<errors::Result<void>> resync_after_push(mux::DomainId domain_id) {
  auto mux = mux::Mux::try_get();
  if (!mux) co_return errors::fail("no more mux");
  auto domain = client_domain_by_id(*mux, domain_id);
  if (!domain) co_return std::unexpected(std::move(domain.error()));
  co_return co_await resync_domain(*domain);
}

}  // namespace

// Success means that the message was handed to a task or skipped for want of a local domain, not
// that it has been applied.
errors::Result<void> process_unilateral(std::optional<mux::DomainId> local_domain_id,
                                        codec::DecodedPdu decoded) {
  if (!local_domain_id) {
    logging::trace(kClientLogTarget,
                   "client doesn't have a real local domain, so unilateral message cannot be "
                   "processed by it");
    return {};
  }
  const mux::DomainId domain = *local_domain_id;
  // Refers into decoded, so it must not be read once decoded has been moved into a task; the
  // branches that move it return straight afterwards.
  const codec::Pdu& pdu = decoded.pdu;
  // A message holds one payload, so at most one of these tests sets the id, and it stays empty for
  // messages about windows, tabs or workspaces.
  std::optional<mux::PaneId> pane;
  if (auto* p = pdu.get_if<codec::SetClipboard>()) pane = p->pane_id;
  if (auto* p = pdu.get_if<codec::GetPaneRenderChangesResponse>()) pane = p->pane_id;
  if (auto* p = pdu.get_if<codec::PaneRemoved>()) pane = p->pane_id;
  if (auto* p = pdu.get_if<codec::SetPalette>()) pane = p->pane_id;
  if (auto* p = pdu.get_if<codec::NotifyAlert>()) pane = p->pane_id;
  if (auto* p = pdu.get_if<codec::PaneFocused>()) pane = p->pane_id;
  if (pane) {
    executor::spawn(process_pane_unilateral(*pane, domain, std::move(decoded))).detach();
    return {};
  }
  if (pdu.get_if<codec::WindowWorkspaceChanged>() || pdu.get_if<codec::WindowTitleChanged>() ||
      pdu.get_if<codec::TabTitleChanged>()) {
    executor::spawn(apply_remote_titles(domain, std::move(decoded.pdu))).detach();
    return {};
  }
  if (auto* rename = pdu.get_if<codec::RenameWorkspace>()) {
    // The payload is reached through a const reference, so both names are copied into the task,
    // which outlives this call.
    executor::spawn(apply_remote_workspace_rename(rename->old_workspace, rename->new_workspace))
        .detach();
    return {};
  }
  // The contents of these two are not read: the resync asks for the server's whole listing
  // instead.
  if (pdu.get_if<codec::TabResized>() || pdu.get_if<codec::TabAddedToWindow>()) {
    logging::trace(kClientLogTarget, "resync due to {}", pdu.pdu_name());
    executor::spawn(resync_after_push(domain)).detach();
    return {};
  }
  // The one failure the caller sees: a payload type that none of the branches above takes.
  return errors::failf("don't know how to handle {}", pdu.pdu_name());
}

}  // namespace mux_client
