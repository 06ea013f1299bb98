#pragma once

// The shared steps of the cli subcommands over one pane listing: every pane
// entry in order (tabs as listed, each split tree in preorder), and the
// lookups from a pane to its tab, window and workspace.

#include <map>
#include <string>
#include <vector>

#include "codec/payloads/tree-payloads.h"
#include "errors/error.h"

namespace cli {

std::vector<const mux::PaneEntry*> walk_panes(const codec::ListPanesResponse& listing);
// The entries of one tab's tree, in preorder.
void walk_tree(const mux::PaneNode& node, std::vector<const mux::PaneEntry*>& out);

// A later entry for the same pane replaces an earlier one.
struct PaneLookups {
  std::map<mux::PaneId, mux::TabId> tab;
  std::map<mux::PaneId, mux::WindowId> window;
  std::map<mux::PaneId, std::string> workspace;

  explicit PaneLookups(const codec::ListPanesResponse& listing);
  errors::Result<mux::TabId> current_tab(mux::PaneId pane) const;
  errors::Result<mux::WindowId> current_window(mux::PaneId pane) const;
  errors::Result<std::string> current_workspace(mux::PaneId pane) const;
};

// Writes all of `bytes` to standard output and flushes it.
errors::Result<void> write_stdout(std::string_view bytes);

}  // namespace cli
