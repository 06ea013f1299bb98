// Walking pane trees and the pane lookups.

#include "cli/commands/pane-walk.h"

#include <cerrno>
#include <cstdio>

#include "mux/pane/unknown-ids.h"

namespace cli {

// Flattens each listed tab's split tree into one vector of leaf pointers, left child before right,
// and fills three maps keyed by pane id from it. The pointers refer into the listing, which must
// outlive them, while the maps hold copies. Looking up a pane that was not listed gives an error
// rather than a default. Command output goes through a separate helper that reports write
// failures.
void walk_tree(const mux::PaneNode& node, std::vector<const mux::PaneEntry*>& out) {
  if (const auto* leaf = node.as_leaf()) {
    out.push_back(leaf);
  } else if (const auto* split = node.as_split()) {
    // A missing child is skipped, and a node that is neither leaf nor split adds nothing.
    if (split->left) walk_tree(*split->left, out);
    if (split->right) walk_tree(*split->right, out);
  }
}

std::vector<const mux::PaneEntry*> walk_panes(const codec::ListPanesResponse& listing) {
  std::vector<const mux::PaneEntry*> out;
  for (const auto& tab : listing.tabs) walk_tree(tab, out);
  return out;
}

PaneLookups::PaneLookups(const codec::ListPanesResponse& listing) {
  for (const mux::PaneEntry* entry : walk_panes(listing)) {
    tab[entry->pane_id] = entry->tab_id;
    window[entry->pane_id] = entry->window_id;
    workspace[entry->pane_id] = entry->workspace;
  }
}

errors::Result<mux::TabId> PaneLookups::current_tab(mux::PaneId pane) const {
  auto found = tab.find(pane);
  if (found == tab.end()) return mux::no_such_pane(pane);
  return found->second;
}

errors::Result<mux::WindowId> PaneLookups::current_window(mux::PaneId pane) const {
  auto found = window.find(pane);
  if (found == window.end()) return mux::no_such_pane(pane);
  return found->second;
}

errors::Result<std::string> PaneLookups::current_workspace(mux::PaneId pane) const {
  auto found = workspace.find(pane);
  if (found == workspace.end()) return mux::no_such_pane(pane);
  return found->second;
}

errors::Result<void> write_stdout(std::string_view bytes) {
  // A short count shows a failure during the write, but small output may still sit in the stdio
  // buffer, where only the flush reveals an error.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
    return std::unexpected(errors::system_error("writing to stdout", errno));
  }
  return {};
}

}  // namespace cli
