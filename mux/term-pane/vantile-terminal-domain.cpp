// The in-process panes' domain: no panes of its own, a fixed name.

#include "mux/term-pane/vantile-terminal-domain.h"

namespace mux {

executor::Task<errors::Result<std::shared_ptr<Pane>>> VantileTerminalDomain::spawn_pane(
    TerminalSize, std::optional<pty::CommandBuilder>, std::optional<std::string>) {
  co_return errors::fail("cannot spawn panes in a VantileTerminalPane");
}

executor::Task<std::string> VantileTerminalDomain::domain_label() const {
  co_return std::string(kName);
}

errors::Result<void> VantileTerminalDomain::detach() {
  return errors::fail("detach not implemented for VantileTerminalDomain");
}

}  // namespace mux
