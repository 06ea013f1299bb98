#pragma once

// The end of a GUI for the code of this process that draws in its panes
// (connection windows, overlays): every in-process pane of the registry is
// killed, so that the code waiting there for input ends on its own thread.
// Nothing else runs the main thread's tasks that would take those panes
// down once the event loop has stopped, and the process's exit joins the
// threads that wait on them.
//
//   auto looped = connection->run_message_loop();
//   if (auto mux = mux::Mux::try_get()) mux::end_in_process_panes(*mux);

namespace mux {

class Mux;

void end_in_process_panes(Mux& mux);

}  // namespace mux
