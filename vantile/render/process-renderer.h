#pragma once

// Renderers for the terminal this process runs in. The capabilities are
// worked out from the environment once, on first use, and every renderer
// made afterwards shares them; in-process panes and prompts render with
// them.
//
//   auto renderer = vantile::new_terminfo_renderer();
//   renderer->render_to(changes, target);

#include <memory>

#include "vantile/render/terminfo-renderer.h"
#include "vantile/terminfo/capabilities.h"

namespace vantile {

// The capabilities probed from the environment, kept for the process's life.
const Capabilities& process_capabilities();

std::unique_ptr<TerminfoRenderer> new_terminfo_renderer();

}  // namespace vantile
