// The pipe, the channel and the two halves of an in-process terminal.

#include "mux/term-pane/allocate-terminal.h"

#include "errors/panic.h"
#include "mux/registry/mux.h"
#include "mux/term-pane/vantile-terminal-pane.h"
#include "pty/descriptors/pipe.h"
#include "vantile/render/process-renderer.h"

namespace mux {

// Builds a terminal around one pipe and one channel, and can also wrap the opposite ends in a pane
// that it registers with the Mux. Rendered output goes from the terminal into the pipe's writing
// end and is read by the pane; input goes from the pane's sender to the terminal's receiver. Each
// end is moved to its owner.
InProcessTerminalParts make_in_process_terminal(const TerminalSize& size) {
  auto pipe = pty::Pipe::create();
  if (!pipe) errors::panic("Pipe creation not to fail");
  auto [input, events] = executor::channel<vantile::InputEvent>();
  auto terminal = std::make_unique<VantileTerminal>(std::move(events), std::move(pipe->write), size,
                                                    vantile::new_terminfo_renderer(), true);
  return InProcessTerminalParts{std::move(terminal), std::move(input), std::move(pipe->read)};
}

std::pair<std::unique_ptr<VantileTerminal>, std::shared_ptr<Pane>> allocate_vantile_terminal(
    const TerminalSize& size, term::SharedTerminalConfiguration config) {
  InProcessTerminalParts parts = make_in_process_terminal(size);
  auto pane = VantileTerminalPane::create(0, size, std::move(parts.input),
                                          std::move(parts.render_reader), std::move(config));
  if (!pane) errors::panic("to be able to add pane to mux");
  // The Mux is given the pane before the local pointer is moved into the result, so registry and
  // caller refer to the same pane.
  if (auto added = Mux::get()->add_pane(*pane); !added) {
    errors::panic("to be able to add pane to mux");
  }
  return {std::move(parts.terminal), std::move(*pane)};
}

}  // namespace mux
