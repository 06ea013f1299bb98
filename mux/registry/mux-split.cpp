// Splitting a pane: the domain that makes the new pane, the directory it
// starts in, and the terminal configuration it shares with the split pane.

#include "mux/pane/unknown-ids.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace mux {

executor::Task<errors::Result<Mux::SplitPaneResult>> Mux::split_pane(
    PaneId pane_id, SplitRequest request, SplitPaneSource source, config::SpawnTabDomain domain) {
  auto self = shared_from_this();
  auto location = resolve_pane_id(pane_id);
  if (!location) co_return no_such_pane(pane_id);
  if (const auto* move = std::get_if<SplitPaneSource::Move>(&source.value)) {
    // Refused before anything moves: the pane would leave the tree to be
    // inserted beside itself.
    if (move->move_pane_id == pane_id) {
      co_return errors::fail("source and target panes must be different");
    }
    if (!resolve_pane_id(move->move_pane_id)) {
      co_return no_such_pane(move->move_pane_id);
    }
  }

  auto target = resolve_spawn_tab_domain(pane_id, domain);
  if (!target) {
    co_return std::unexpected(std::move(target.error()).add_context("resolve_spawn_tab_domain"));
  }
  std::shared_ptr<Domain> target_domain = std::move(*target);
  if (target_domain->state() == AttachState::Detached) {
    auto attached = co_await target_domain->attach(location->window_id);
    if (!attached) co_return std::unexpected(std::move(attached.error()));
  }

  // The attach may have taken a while; the pane may be gone.
  auto pane = get_pane(pane_id);
  if (!pane) co_return no_such_pane(pane_id);
  term::SharedTerminalConfiguration config = pane->get_config();

  if (auto* spawn = std::get_if<SplitPaneSource::Spawn>(&source.value)) {
    // The directory a command carries counts as asked for: the domain lets a
    // separate directory replace it, so the split pane's must not.
    if (!spawn->command_dir && spawn->command) spawn->command_dir = spawn->command->get_cwd();
    spawn->command_dir =
        resolve_cwd(spawn->command_dir, pane, target_domain->domain_id(), CachePolicy::FetchNow);
  }
  pane.reset();

  auto made = co_await target_domain->split_pane(std::move(source), location->tab_id, pane_id,
                                                 request);
  if (!made) co_return std::unexpected(std::move(made.error()));
  std::shared_ptr<Pane> new_pane = std::move(*made);
  if (config) new_pane->set_config(config);

  RenderableDimensions dims = new_pane->get_dimensions();
  TerminalSize size{dims.viewport_rows, dims.cols, 0, 0, dims.dpi};
  co_return SplitPaneResult{std::move(new_pane), size};
}

}  // namespace mux
