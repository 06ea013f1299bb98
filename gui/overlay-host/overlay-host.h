#pragma once

// What the keyboard overlays (copy mode, quick select) ask of the window
// that shows them. Everything that changes the window is posted and runs on
// a later turn of the GUI thread, never while the overlay holds its lock;
// the clipboard is set at once. The window's implementation posts through
// its handle (window-overlay-host.h); tests record the calls.
//
// An overlay pane also implements `OverlayPane`, through which the window
// tells it that the viewport moved and asks for the selection it draws.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/actions/clipboard-args.h"
#include "config/actions/key-assignment.h"
#include "errors/error.h"
#include "gui/selection/selection-range.h"
#include "mux/pane/pane-types.h"

namespace mux {
class Pane;
}

namespace gui::overlay_host {

using SearchDone = std::function<void(errors::Result<std::vector<mux::SearchResult>>)>;

class OverlayHost {
 public:
  virtual ~OverlayHost() = default;

  // Runs `fn` on the GUI thread on a later turn; `after` waits that long first.
  virtual void post(std::function<void()> fn) = 0;
  virtual void post_after(std::chrono::milliseconds after, std::function<void()> fn) = 0;
  // Searches `pane` in a task of the GUI thread's executor; `done` runs on
  // the GUI thread once the search ended.
  virtual void search(std::shared_ptr<mux::Pane> pane, mux::Pattern pattern, mux::RowRange rows,
                      SearchDone done) = 0;

  // Posted: the window clamps the row and tells the overlay what it set.
  virtual void set_viewport(mux::PaneId pane, std::optional<mux::StableRowIndex> row) = 0;
  // Posted: removes the pane's overlay when it is still `overlay`.
  virtual void close_overlay(mux::PaneId pane, const void* overlay) = 0;
  // Posted: the overlay's key table becomes "search_mode" or "copy_mode",
  // replacing the top of its stack.
  virtual void switch_key_table(mux::PaneId pane, bool editing) = 0;
  virtual void copy_to_clipboard(std::string text, config::ClipboardCopyDestination destination) = 0;
  // Posted: the window's selection of the pane becomes `range`, from its
  // start; none clears it.
  virtual void set_selection(mux::PaneId pane, std::optional<selection::SelectionRange> range) = 0;
  // Posted: performs `assignment` on the window for the pane.
  virtual void perform_assignment(mux::PaneId pane, config::KeyAssignment assignment) = 0;
  virtual void invalidate() = 0;
};

// The selection an overlay shows on the covered pane.
struct OverlaySelection {
  selection::SelectionRange range;
  bool rectangular = false;
  friend bool operator==(const OverlaySelection&, const OverlaySelection&) = default;
};

class OverlayPane {
 public:
  virtual ~OverlayPane() = default;
  // The window moved the pane's viewport (none: the live bottom).
  virtual void viewport_changed(std::optional<mux::StableRowIndex> top) const = 0;
  virtual std::optional<OverlaySelection> overlay_selection() const { return std::nullopt; }
};

}  // namespace gui::overlay_host
