#pragma once

// The two ends of a Wayland selection or drop transfer: the pipe the other
// client writes the text into, and the pipe we write ours into when asked. Each
// waits at most 3 seconds for the other side per step, so that a client
// that never answers cannot hang us, and closes the descriptor on every
// path.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"

namespace window::wayland {

inline constexpr std::chrono::milliseconds kPipeStepTimeout{3000};

// Everything until the writer closes, as UTF-8 text; "timed out reading from
// pipe" when a step waits too long, "clipboard data exceeds 128 MiB" (the
// limit in MiB, or in bytes when it is no whole number of MiB) beyond
// `limit` bytes, the conversion error for bytes that are not UTF-8.
errors::Result<std::string> read_pipe_with_timeout(int fd, std::size_t limit,
                                                   std::chrono::milliseconds step_timeout =
                                                       kPipeStepTimeout);

// Writes all of `text`; "timed out writing to pipe" when the reader stops
// taking it.
errors::Result<void> write_pipe_with_timeout(int fd, std::string_view text,
                                             std::chrono::milliseconds step_timeout =
                                                 kPipeStepTimeout);

// The pasted text as the terminal takes it: CR LF line ends become LF.
std::string normalize_newlines(std::string text);

// The local paths of a dropped text/uri-list, in its order; comments, blank
// lines and other hosts' files are left out.
std::vector<std::string> dropped_paths(std::string_view uri_list);

}  // namespace window::wayland
