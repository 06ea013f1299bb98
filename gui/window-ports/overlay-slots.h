#pragma once

// The overlays a window lays over a whole tab or over one pane (the
// confirmations, the launcher, the Lua prompts), as the overlays and the
// modals see them: which overlay is there, and taking it down when its
// function ended. A tab overlay's cancel naming a pane id leaves a newer
// overlay alone.

#include <memory>
#include <optional>

#include "mux/pane/pane-types.h"

namespace mux {
class Pane;
}

namespace gui::window_ports {

class OverlaySlots {
 public:
  virtual ~OverlaySlots() = default;
  virtual bool has_tab_overlay(mux::TabId tab) const = 0;
  // The overlay over `pane`; none when nothing covers it.
  virtual std::shared_ptr<mux::Pane> pane_overlay(mux::PaneId pane) const = 0;
  virtual void cancel_overlay_for_tab(mux::TabId tab, std::optional<mux::PaneId> pane) = 0;
  virtual void cancel_overlay_for_pane(mux::PaneId pane) = 0;
};

}  // namespace gui::window_ports
