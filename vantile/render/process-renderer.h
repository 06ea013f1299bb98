#pragma once

// Renderers of the program's own escape text: in-process panes, prompts and
// the text handed to scripts are written for the built-in terminal
// description (builtin-capabilities.h), whatever terminal the process runs
// in. The capabilities are made once, on first use, and every renderer made
// afterwards shares them. Safe on any thread.
//
//   auto renderer = vantile::new_terminfo_renderer();
//   renderer->render_to(changes, target);

#include <memory>

#include "vantile/render/terminfo-renderer.h"
#include "vantile/terminfo/capabilities.h"

namespace vantile {

// The built-in capabilities, kept for the process's life. No program
// version among them: under the name they give, nothing depends on it.
const Capabilities& process_capabilities();

// A renderer over a copy of them, with default attributes and nothing pending.
std::unique_ptr<TerminfoRenderer> new_terminfo_renderer();

}  // namespace vantile
