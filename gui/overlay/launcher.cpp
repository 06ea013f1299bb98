// The launcher's snapshot on the GUI thread and its overlay loop.

#include "gui/overlay/launcher.h"

#include <algorithm>

#include "config/state/config-state.h"
#include "gui/overlay/log-targets.h"
#include "gui/overlay/palette-color.h"
#include "gui/overlay/pick-list.h"
#include "gui/overlay/terminal-io.h"
#include "gui/window-ports/post-to-window.h"
#include "logging/log.h"
#include "mux/domain/domain.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/window/window.h"

namespace gui::overlay {

executor::Task<LauncherArgs> gather_launcher_args(LauncherArgs args, mux::WindowId window_id) {
  auto mux = mux::Mux::try_get();
  if (!mux) co_return args;
  args.active_workspace = mux->active_workspace();
  if (args.flags.contains(config::LauncherFlags::WORKSPACES)) args.workspaces = mux->iter_workspaces();
  if (args.flags.contains(config::LauncherFlags::TABS)) {
    std::vector<std::shared_ptr<mux::Tab>> tabs;
    if (auto window = mux->get_window(window_id)) tabs = (*window)->tabs();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
      LauncherTabEntry entry{i, tabs[i]->get_title(), tabs[i]->count_panes()};
      if (entry.title.empty()) {
        if (auto pane = tabs[i]->get_active_pane()) entry.title = pane->get_title();
      }
      args.tabs.push_back(std::move(entry));
    }
  }
  if (args.flags.contains(config::LauncherFlags::DOMAINS)) {
    auto domains = mux->iter_domains();
    std::erase_if(domains, [](const auto& d) { return !d->spawnable(); });
    std::stable_sort(domains.begin(), domains.end(), [](const auto& a, const auto& b) {
      const bool aa = a->state() == mux::AttachState::Attached;
      const bool ba = b->state() == mux::AttachState::Attached;
      if (aa != ba) return aa;
      return a->domain_id() < b->domain_id();
    });
    for (const auto& domain : domains) {
      const std::string label = co_await domain->domain_label();
      args.domains.push_back({domain->domain_id(), domain->domain_name(),
                              domain_display_label(domain->domain_name(), label),
                              domain->state() == mux::AttachState::Attached});
    }
  }
  co_return args;
}

errors::Result<void> show_launcher(vantile::TerminalDevice& terminal, const LauncherArgs& args,
                                   window::NativeWindow window) {
  if (auto r = as_result(terminal.set_raw_mode()); !r) return r;
  const surface::Change title = surface::Change::Title{args.title};
  if (auto r = render_changes(terminal, std::span(&title, 1)); !r) return r;

  const auto config = config::state::current_config();
  LauncherEntries built = build_launcher_entries(args, *config);
  std::vector<std::string> labels;
  labels.reserve(built.entries.size());
  for (const auto& entry : built.entries) labels.push_back(entry.label);
  PickOptions options;
  options.flavor = PickFlavor::Launcher;
  options.alphabet = args.alphabet;
  options.help_text = args.help_text;
  options.fuzzy_help_text = args.fuzzy_help_text;
  options.fuzzy = args.flags.contains(config::LauncherFlags::FUZZY);
  options.initial_selection = built.active_idx;
  options.label_fg = cell_color(config->resolved_palette.launcher_label_fg);
  options.label_bg = cell_color(config->resolved_palette.launcher_label_bg);
  PickList list(std::move(labels), std::move(options));

  if (auto r = list.render(terminal); !r) return r;
  while (true) {
    auto input = terminal.poll_input(std::nullopt);
    if (!input) return {};
    if (!*input) continue;
    const PickOutcome outcome = list.handle(**input);
    if (outcome.kind == PickOutcome::Kind::Cancel) return {};
    if (outcome.kind == PickOutcome::Kind::Choose) {
      window_ports::post_to_window(
          window, [action = built.entries[outcome.entry].action,
                   pane_id = args.pane_id](window_ports::AssignmentPerformer& w) {
            auto mux = mux::Mux::try_get();
            auto pane = mux ? mux->get_pane(pane_id) : nullptr;
            if (!pane) return;
            if (auto done = w.perform_key_assignment(pane, action); !done) {
              logging::error(kLauncherLogTarget, "launcher action {}: {}", action.debug_text(),
                             done.error().to_string());
            }
          });
      return {};
    }
    if (auto r = list.render(terminal); !r) return r;
  }
}

}  // namespace gui::overlay
