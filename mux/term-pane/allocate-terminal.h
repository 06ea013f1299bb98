#pragma once

// Making the two halves of an in-process terminal: the VantileTerminal that
// the drawing code holds and the pane the multiplexer shows, joined by a
// render pipe (terminal to pane) and an input channel (pane to terminal).
// `allocate_vantile_terminal` registers the pane in no tab, for an overlay
// to place; the session runner (in-process-runner.h) puts it into a tab.

#include <memory>
#include <utility>

#include "mux/pane/pane.h"
#include "mux/term-pane/vantile-terminal.h"
#include "pty/descriptors/file-descriptor.h"

namespace mux {

// The terminal with mouse reporting on, and the pane's ends of the pipe
// and the channel. A pipe that cannot be made is fatal ("Pipe creation not
// to fail").
struct InProcessTerminalParts {
  std::unique_ptr<VantileTerminal> terminal;
  InputSender input;
  pty::FileDescriptor render_reader;
};
InProcessTerminalParts make_in_process_terminal(const TerminalSize& size);

// The terminal and its pane, registered with the process's Mux (which starts
// its output reader) under domain id 0. Failing to create or register the
// pane is fatal ("to be able to add pane to mux").
std::pair<std::unique_ptr<VantileTerminal>, std::shared_ptr<Pane>> allocate_vantile_terminal(
    const TerminalSize& size, term::SharedTerminalConfiguration config);

}  // namespace mux
