// The default behaviours of a domain (opening a tab, splitting, moving,
// labels, attaching) and the domain id counter.

#include "mux/domain/domain.h"

#include <atomic>

#include "mux/pane/pane.h"
#include "mux/pane/unknown-ids.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace mux {
namespace {

// The split-tree index of `pane_id` in `tab`, zoom ignored.
std::optional<std::size_t> pane_index(Tab& tab, PaneId pane_id) {
  for (const PositionedPane& p : tab.iter_panes_ignoring_zoom()) {
    if (p.pane->pane_id() == pane_id) return p.index;
  }
  return std::nullopt;
}

struct TakenOut {
  std::shared_ptr<Pane> pane;
  std::shared_ptr<Tab> from;  // may be dead now: removed by the caller
  WindowId window = 0;
};

// Takes `pane_id` out of the tab that holds it, without ending it.
errors::Result<TakenOut> take_out_of_its_tab(Mux& mux, PaneId pane_id) {
  auto location = mux.resolve_pane_id(pane_id);
  if (!location) return no_such_pane(pane_id);
  auto tab = mux.get_tab(location->tab_id);
  if (!tab) return no_such_tab(location->tab_id);
  auto pane = tab->remove_pane(pane_id);
  if (!pane) return errors::failf("pane {} not found in its containing tab!?", pane_id);
  return TakenOut{std::move(pane), std::move(tab), location->window_id};
}

}  // namespace

executor::Task<errors::Result<std::shared_ptr<Tab>>> Domain::spawn(
    TerminalSize size, std::optional<pty::CommandBuilder> command,
    std::optional<std::string> command_dir, WindowId window) {
  auto pane = co_await spawn_pane(size, std::move(command), std::move(command_dir));
  if (!pane) co_return std::unexpected(std::move(pane.error()).add_context("spawn"));
  auto tab = std::make_shared<Tab>(size);
  tab->assign_pane(*pane);
  auto mux = Mux::get();
  if (auto added = mux->add_tab_and_active_pane(tab); !added) {
    co_return std::unexpected(std::move(added.error()));
  }
  if (auto added = mux->add_tab_to_window(tab, window); !added) {
    co_return std::unexpected(std::move(added.error()));
  }
  co_return tab;
}

executor::Task<errors::Result<std::shared_ptr<Pane>>> Domain::split_pane(
    SplitPaneSource source, TabId tab_id, PaneId pane_id, SplitRequest request) {
  auto mux = Mux::get();
  auto tab = mux->get_tab(tab_id);
  if (!tab) co_return no_such_tab(tab_id);
  auto index = pane_index(*tab, pane_id);
  if (!index) co_return no_such_pane(pane_id);
  // Room is checked before a program starts or a pane leaves its tab: a
  // refused split must leave nothing behind.
  auto split = tab->check_split(*index, request);
  if (!split) co_return std::unexpected(std::move(split.error()));

  errors::Result<std::shared_ptr<Pane>> pane = nullptr;
  std::optional<TakenOut> moved;
  if (auto* spawn = std::get_if<SplitPaneSource::Spawn>(&source.value)) {
    pane = co_await spawn_pane(split->second, std::move(spawn->command),
                               std::move(spawn->command_dir));
  } else {
    auto taken =
        take_out_of_its_tab(*mux, std::get<SplitPaneSource::Move>(source.value).move_pane_id);
    if (!taken) co_return std::unexpected(std::move(taken.error()));
    pane = taken->pane;
    moved = std::move(*taken);
  }
  if (!pane) co_return std::unexpected(std::move(pane.error()));

  // The spawn may have taken a while: the tab may have changed meanwhile.
  index = pane_index(*tab, pane_id);
  errors::Result<std::size_t> inserted =
      index ? tab->split_and_insert(*index, request, *pane) : no_such_pane(pane_id);
  if (!inserted) {
    // Nothing of a failed split stays: a spawned pane ends, a moved one
    // returns to its window.
    if (moved) {
      mux->give_back_pane(*pane, moved->window);
    } else {
      mux->remove_pane((*pane)->pane_id());
    }
  }
  if (moved && moved->from->is_dead()) (void)mux->remove_tab(moved->from->tab_id());
  if (!inserted) co_return std::unexpected(std::move(inserted.error()));
  co_return std::move(*pane);
}

executor::Task<errors::Result<std::shared_ptr<Pane>>> Domain::spawn_pane(
    TerminalSize, std::optional<pty::CommandBuilder>, std::optional<std::string>) {
  co_return errors::failf("domain {} cannot spawn panes", domain_name());
}

executor::Task<errors::Result<Domain::MovedPane>> Domain::move_pane_to_new_tab(
    PaneId, std::optional<WindowId>, std::optional<std::string>) {
  co_return MovedPane{};
}

executor::Task<std::string> Domain::domain_label() const { co_return domain_name(); }

executor::Task<errors::Result<void>> Domain::attach(std::optional<WindowId>) {
  co_return errors::Result<void>{};
}

DomainId alloc_domain_id() {
  static std::atomic<DomainId> next{0};
  return next.fetch_add(1);
}

}  // namespace mux
