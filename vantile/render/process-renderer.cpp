// The process-wide capabilities behind new_terminfo_renderer.

#include "vantile/render/process-renderer.h"

#include <utility>

namespace vantile {

const Capabilities& process_capabilities() {
  // Never fails (see Capabilities::from_hints); built once, thread-safely.
  static const Capabilities* probed =
      new Capabilities(*Capabilities::from_hints(CapabilityHints::from_environment()));
  return *probed;
}

std::unique_ptr<TerminfoRenderer> new_terminfo_renderer() {
  return std::make_unique<TerminfoRenderer>(process_capabilities());
}

}  // namespace vantile
