// The main-thread steps of the in-process session runner.

#include "mux/term-pane/in-process-runner.h"

#include <atomic>

#include "mux/pane/unknown-ids.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/term-pane/vantile-terminal-domain.h"
#include "mux/term-pane/vantile-terminal-pane.h"

namespace mux {
namespace {

// Holds the main-thread steps on either side of an in-process session: placing its pane in a new
// domain and tab, and taking the pane or the window down afterwards. The placement that the first
// step returns is what the second needs. A process-wide counter, raised and lowered by ActiveRun,
// tells how many sessions are alive.
std::atomic<std::size_t> active_runs{0};

}  // namespace

std::size_t active_in_process_runs() { return active_runs.load(std::memory_order_acquire); }

detail::ActiveRun::ActiveRun() { active_runs.fetch_add(1, std::memory_order_relaxed); }
// The release pairs with the acquire in active_in_process_runs, so a thread that reads the lowered
// count also sees what the run did before it.
detail::ActiveRun::~ActiveRun() { active_runs.fetch_sub(1, std::memory_order_release); }

executor::Task<errors::Result<InProcessPlacement>> register_in_process_pane(
    InputSender input, pty::FileDescriptor render_reader, TerminalSize size,
    std::optional<WindowId> window, term::SharedTerminalConfiguration config) {
  auto mux = Mux::get();
  auto domain = std::make_shared<VantileTerminalDomain>(alloc_domain_id());
  mux->add_domain(domain);

  // Kept to the end of the step: the new window is announced once its tab is in.
  std::optional<MuxWindowBuilder> builder;
  if (!window) {
    builder.emplace(mux->new_empty_window());
    // From here on a new window and a given one are handled alike.
    window = builder->window_id;
  }

  auto pane = VantileTerminalPane::create(domain->domain_id(), size, std::move(input),
                                          std::move(render_reader), std::move(config));
  if (!pane) co_return std::unexpected(std::move(pane.error()));
  const PaneId pane_id = (*pane)->pane_id();

  auto tab = std::make_shared<Tab>(size);
  tab->assign_pane(*pane);
  if (auto added = mux->add_tab_and_active_pane(tab); !added) {
    co_return std::unexpected(std::move(added.error()));
  }
  if (auto added = mux->add_tab_to_window(tab, *window); !added) {
    co_return std::unexpected(std::move(added.error()));
  }

  {
    auto guard = mux->get_window_mut(*window);
    if (!guard) co_return no_such_window(*window);
    const std::size_t len = (*guard)->len();
    // A new tab goes to the end, so with three tabs this is index 2; the test for zero keeps the
    // unsigned subtraction from wrapping.
    const std::size_t last = len == 0 ? 0 : len - 1;
    // Skipped when the tab is already active, as saving would then record the tab as its own
    // predecessor.
    if (last != (*guard)->get_active_idx()) (*guard)->save_and_then_set_active(last);
  }
  co_return InProcessPlacement{pane_id, *window};
}

executor::Task<void> remove_in_process_pane(PaneId pane_id, WindowId window, bool created_window) {
  auto mux = Mux::try_get();
  if (!mux) co_return;
  if (created_window) {
    mux->remove_window_internal(window);
    mux->prune_dead_windows();
    co_return;
  }
  // The pane may have been closed while the function ran, in which case nothing is left to take
  // down.
  if (auto pane = mux->get_pane(pane_id)) {
    pane->kill();
    mux->remove_pane_internal(pane->pane_id());
    mux->prune_dead_windows();
  }
}

}  // namespace mux
