// Killing the in-process panes at the end of a GUI.

#include "mux/term-pane/end-in-process-panes.h"

#include "mux/registry/mux.h"
#include "mux/term-pane/vantile-terminal-pane.h"

namespace mux {

void end_in_process_panes(Mux& mux) {
  for (const auto& pane : mux.iter_panes()) {
    if (std::dynamic_pointer_cast<VantileTerminalPane>(pane)) pane->kill();
  }
}

}  // namespace mux
