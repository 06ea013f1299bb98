#pragma once

// The headless pane's figure beside the terminals: bench/pane-output run as
// a child on the very file the terminals `cat`, so that it takes its turn in
// the same rounds, under the same load, as they do.
//
//   auto rate = gui_end_to_end::headless_pane_rate(TONDREL_PANE_OUTPUT, ascii_file);

#include <filesystem>
#include <string>

#include "errors/error.h"

namespace gui_end_to_end {

// MB/s (10^6 bytes) of `cat` of `file` in a headless pane, until its
// terminal has applied all of the file's text; or why it could not be taken.
errors::Result<double> headless_pane_rate(const std::string& pane_output,
                                          const std::filesystem::path& file);

}  // namespace gui_end_to_end
