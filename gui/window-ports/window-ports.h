#pragma once

// A terminal window as its features reach it: each port, in its own header,
// says what one role may do to the window, and the window (TermWindow)
// implements them all; the roles that change what is drawn can also repaint
// (RepaintHandle is their virtual base). Work posted to a window's handle
// (post-to-window.h) runs with this on a later turn of the GUI thread; a
// feature's function takes the port it needs (WindowPorts only when it needs
// several), so that it names neither the window nor its other parts:
//
//   post_to_window(handle, [](ModalHost& host) { host.cancel_modal(); });

#include "gui/window-ports/assignment-performer.h"
#include "gui/window-ports/clipboard-writer.h"
#include "gui/window-ports/config-overrides.h"
#include "gui/window-ports/keyboard-overlays.h"
#include "gui/window-ports/modal-host.h"
#include "gui/window-ports/overlay-slots.h"
#include "gui/window-ports/pane-selections.h"
#include "gui/window-ports/repaint-handle.h"
#include "gui/window-ports/window-readout.h"

namespace gui::window_ports {

class WindowPorts : public virtual RepaintHandle,
                    public ModalHost,
                    public AssignmentPerformer,
                    public ClipboardWriter,
                    public OverlaySlots,
                    public KeyboardOverlays,
                    public PaneSelections,
                    public WindowReadout,
                    public ConfigOverrides {};

}  // namespace gui::window_ports
