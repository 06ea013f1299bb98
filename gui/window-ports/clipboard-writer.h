#pragma once

// Puts text on the clipboard, the primary selection or both, through the
// window that a feature works for.

#include <string>

#include "config/actions/clipboard-args.h"

namespace gui::window_ports {

class ClipboardWriter {
 public:
  virtual ~ClipboardWriter() = default;
  virtual void copy_to_clipboard(config::ClipboardCopyDestination destination,
                                 std::string text) = 0;
};

}  // namespace gui::window_ports
