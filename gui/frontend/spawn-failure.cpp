// A spawn's error in a pane of its own.

#include "gui/frontend/spawn-failure.h"

#include <fmt/format.h>

#include "gui/frontend/log-targets.h"
#include "logging/log.h"
#include "mux/domain/local-domain.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace gui::frontend {
namespace {

// Turns a failed spawn into a pane that shows the error. show_spawn_failure finds a local domain,
// has it build a pane from the error and a description of the request, and place puts that pane
// into a new tab of the asking window or into a new window. Without a mux or a local domain it
// returns silently; a failure to make or place the pane is only logged.
std::optional<mux::PaneId> active_pane_of(mux::Mux& mux, std::optional<mux::WindowId> window) {
  if (!window) return std::nullopt;
  auto tab = mux.get_active_tab_for_window(*window);
  auto pane = tab ? tab->get_active_pane() : nullptr;
  if (!pane) return std::nullopt;
  return pane->pane_id();
}

// The asked domain when it runs here, else the default one.
std::shared_ptr<mux::LocalDomain> holding_domain(mux::Mux& mux, const SpawnRequest& request) {
  auto asked = mux.resolve_spawn_tab_domain(active_pane_of(mux, request.src_window_id),
                                            request.command.domain);
  if (asked) {
    // The cast gives null for a domain of another type, so the search goes on to the default
    // domain and then to the one named local; the result is null if none of them is a LocalDomain.
    if (auto local = std::dynamic_pointer_cast<mux::LocalDomain>(*asked)) return local;
  }
  if (auto local = std::dynamic_pointer_cast<mux::LocalDomain>(mux.default_domain())) return local;
  return std::dynamic_pointer_cast<mux::LocalDomain>(mux.get_domain_by_name("local"));
}

std::string describe(const SpawnRequest& request, const mux::LocalDomain& domain) {
  if (!request.command.args || request.command.args->empty()) {
    return fmt::format("in domain \"{}\"", domain.domain_name());
  }
  std::string line;
  for (const std::string& arg : *request.command.args) {
    if (!line.empty()) line += ' ';
    line += arg;
  }
  // Arguments are joined by single spaces without quoting, so the text is for display only: the
  // arguments vim and "a b" in domain local give "vim a b" in domain "local".
  return fmt::format("\"{}\" in domain \"{}\"", line, domain.domain_name());
}

errors::Result<void> place(mux::Mux& mux, const SpawnRequest& request,
                           std::shared_ptr<mux::Pane> pane) {
  auto tab = std::make_shared<mux::Tab>(request.size);
  tab->assign_pane(pane);
  if (auto added = mux.add_tab_and_active_pane(tab); !added) return added;
  // The asking window may have closed while the spawn was awaited, so its existence is checked
  // again; if it is gone, the pane goes to a new window.
  const bool in_window = request.src_window_id &&
                         request.placement.kind != SpawnPlacement::Kind::NewWindow &&
                         mux.get_window(*request.src_window_id).has_value();
  if (in_window) {
    if (auto added = mux.add_tab_to_window(tab, *request.src_window_id); !added) return added;
    if (auto window = mux.get_window_mut(*request.src_window_id)) {
      // The tab's position is looked up by id after the insertion, so nothing here depends on
      // where the window put it.
      if (auto index = (*window)->idx_by_id(tab->tab_id()))
        (*window)->save_and_then_set_active(*index);
    }
    return {};
  }
  auto builder = mux.new_empty_window(mux.active_workspace());
  return mux.add_tab_to_window(tab, builder.window_id);
}

}  // namespace

void show_spawn_failure(const SpawnRequest& request, const errors::Error& error) {
  auto mux = mux::Mux::try_get();
  if (!mux) return;
  auto domain = holding_domain(*mux, request);
  if (!domain) return;
  auto pane =
      domain->failed_pane(request.size, fmt::format("Failed to spawn: {}", error.to_string()),
                          describe(request, *domain));
  errors::Result<void> shown =
      pane ? place(*mux, request, *pane) : errors::Result<void>(std::unexpected(pane.error()));
  if (!shown) {
    logging::error(kSpawnLogTarget, "Cannot show why the spawn failed: {}",
                   shown.error().to_string());
  }
}

}  // namespace gui::frontend
