#pragma once

// What copy mode and quick select do to the window as they cover one of
// its panes: the overlay answers for the pane it covers, keeps the pane's
// scroll position and has key tables of its own. The window's overlay host
// (gui/overlay-host/) is made from `window()`; the overlay's later effects
// come back to these methods as posted work.

#include <memory>
#include <optional>

#include "config/actions/assignment-records.h"
#include "gui/window-ports/repaint-handle.h"
#include "mux/pane/pane-types.h"
#include "window/common/native-window.h"

namespace mux {
class Pane;
}

namespace gui::window_ports {

class KeyboardOverlays : public virtual RepaintHandle {
 public:
  virtual ~KeyboardOverlays() = default;
  virtual mux::WindowId mux_window_id() const = 0;
  // None once the OS window is gone.
  virtual const std::optional<window::NativeWindow>& window() const = 0;

  // The pane's top row while scrolled back; none follows the output.
  virtual std::optional<mux::StableRowIndex> get_viewport(mux::PaneId pane) = 0;
  // Clamped to what `dims` keeps; true when the stored row changed.
  virtual bool set_viewport(mux::PaneId pane, std::optional<mux::StableRowIndex> row,
                            const mux::RenderableDimensions& dims) = 0;

  // Lays `overlay` over `pane` with fresh key tables, in place of any other.
  virtual void cover_pane(mux::PaneId pane, std::shared_ptr<mux::Pane> overlay) = 0;
  // Takes the pane's overlay off and hands it to the caller to drop.
  virtual std::shared_ptr<mux::Pane> uncover_pane(mux::PaneId pane) = 0;
  // Activates `table` in the key tables of the pane's overlay; false when
  // no overlay covers the pane.
  virtual bool activate_overlay_key_table(mux::PaneId pane,
                                          const config::ActivateKeyTable& table) = 0;
  // Rebuilds the tab bar and the title, which show the active key table.
  virtual void update_title_impl() = 0;
};

}  // namespace gui::window_ports
