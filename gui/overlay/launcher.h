#pragma once

// The launcher: one list of what can be started or switched to (the
// configured launch menu, the domains, the workspaces, the window's tabs,
// the commands and the default key bindings), picked from like any pick
// list; the chosen entry's action goes back to the window, which performs
// it for the pane the launcher was opened from. The overlay changes
// nothing itself. The snapshot of domains, tabs and workspaces is taken on
// the GUI thread (gather_launcher_args) before the overlay starts, so the
// overlay's thread never reads the Mux.

#include <optional>
#include <string>
#include <vector>

#include "config/actions/key-assignment.h"
#include "config/actions/launcher-args.h"
#include "config/schema/config.h"
#include "errors/error.h"
#include "executor/task/task.h"
#include "mux/pane/pane-types.h"
#include "vantile/tty/terminal-device.h"
#include "window/common/native-window.h"

namespace gui::overlay {

inline constexpr std::string_view kLauncherHelpText =
    "Select an item and press Enter=launch  Esc=cancel  /=filter";
inline constexpr std::string_view kLauncherFuzzyHelpText = "Fuzzy matching: ";

struct LauncherDomainEntry {
  mux::DomainId domain_id = 0;
  std::string name;
  std::string label;  // the display label
  bool attached = true;
};

struct LauncherTabEntry {
  std::size_t tab_idx = 0;
  std::string title;
  std::optional<std::size_t> pane_count;  // none: the tab was busy
};

struct LauncherArgs {
  config::LauncherFlags flags;
  std::string title = "Launcher";
  std::string help_text = std::string(kLauncherHelpText);
  std::string fuzzy_help_text = std::string(kLauncherFuzzyHelpText);
  std::string alphabet;
  mux::PaneId pane_id = 0;
  std::optional<mux::DomainId> domain_id_of_current_pane;
  std::vector<LauncherDomainEntry> domains;
  std::vector<LauncherTabEntry> tabs;
  std::vector<std::string> workspaces;
  std::string active_workspace;
  std::size_t initial_selection = 0;
};

struct LauncherEntry {
  std::string label;
  config::KeyAssignment action;
};

// "domain `name`", or "domain `name` - label" when the label says more.
std::string domain_display_label(const std::string& name, const std::string& label);

struct LauncherEntries {
  std::vector<LauncherEntry> entries;
  std::size_t active_idx = 0;
};
LauncherEntries build_launcher_entries(const LauncherArgs& args, const config::Config& config);

// GUI thread: the snapshot of the Mux that `flags` asks for, for the
// multiplexer window `window_id`; its other fields are the caller's.
executor::Task<LauncherArgs> gather_launcher_args(LauncherArgs args, mux::WindowId window_id);

// The overlay's function: chosen entries are posted to `window` for
// `args.pane_id`.
errors::Result<void> show_launcher(vantile::TerminalDevice& terminal, const LauncherArgs& args,
                                   window::NativeWindow window);

}  // namespace gui::overlay
