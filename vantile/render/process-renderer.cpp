// The process-wide capabilities behind new_terminfo_renderer.

#include "vantile/render/process-renderer.h"

#include <utility>

#include "vantile/render/builtin-capabilities.h"
#include "vantile/terminfo/environment.h"

namespace vantile {

const Capabilities& process_capabilities() {
  // Built once, thread-safely, and never freed.
  static const Capabilities* built =
      new Capabilities(builtin_capabilities(process_environment(), std::nullopt));
  return *built;
}

std::unique_ptr<TerminfoRenderer> new_terminfo_renderer() {
  return std::make_unique<TerminfoRenderer>(process_capabilities());
}

}  // namespace vantile
