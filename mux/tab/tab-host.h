#pragma once

// What a tab needs of the multiplexer that holds it: its notifications, the
// lookups of its window and of registered panes, the removal of panes it
// gave up, and the few configuration options it reads. Tabs made without a
// host of their own use the registry's (mux/registry/mux-tab-host.h), which
// sends nothing and treats every pane as registered while no registry is
// installed; tests of the layout alone give a recording host.
//
// A tab calls its host while holding its own lock; the host must not call
// back into the same tab.

#include <optional>
#include <string>
#include <vector>

#include "mux/pane/pane-types.h"

namespace mux {

// The configuration options a tab reads, at the moment it reads them.
struct TabOptions {
  bool unzoom_on_switch_pane = true;
};

class TabHost {
 public:
  virtual ~TabHost() = default;

  virtual void tab_resized(TabId tab) = 0;
  virtual void tab_title_changed(TabId tab, const std::string& title) = 0;
  virtual void pane_focused(PaneId pane) = 0;
  virtual void window_invalidated(WindowId window) = 0;

  virtual std::optional<WindowId> window_containing_tab(TabId tab) = 0;
  // The workspace of the window; none when the window cannot be read.
  virtual std::optional<std::string> window_workspace(WindowId window) = 0;
  virtual bool has_pane(PaneId pane) = 0;
  // Removes and kills the panes, in order, later on the main thread and
  // without the tab's lock, pruning windows left without panes.
  virtual void remove_panes_later(std::vector<PaneId> panes) = 0;

  virtual TabOptions options() = 0;
};

}  // namespace mux
