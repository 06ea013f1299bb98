#pragma once

// The road of a pane's output to its terminal. Two threads per pane: the
// reader copies raw bytes from the pane's reader into one end of a socket
// pair (whose large kernel buffers let a busy parser fall behind without
// stalling the program); the parser reads the other end, gathers output
// for up to mux_output_parser_coalesce_delay_ms (or until
// mux_output_parser_buffer_size bytes are pending, or at once when input
// was written to the pane since the last read), parses each batch into the
// pane's terminal (in slices, letting the terminal's lock go to a frame or
// a request that waits for it) and announces PaneOutput on the main thread. A
// synchronized update (DEC private mode 2026) is held and applied as one
// batch (mux/reader/output-router.h). Output that answers input, read while
// the parser has nothing to do, is parsed and applied by the reader itself,
// a thread wake-up sooner.
//
// Both threads hold the pane only weakly. When the output ends, the pane is
// removed (exit behaviour Close) or the main thread prunes. They, and the
// thread that waits to show text after the output, run ten steps nicer than
// the thread that started them, so that panes that flood leave the CPUs to
// the GUI's keys and frames first; each bears its role as its name.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mux/pane/pane.h"
#include "pty/system/byte-stream.h"

namespace mux {

inline constexpr const char* kReaderThreadName = "pane-reader";
inline constexpr const char* kParserThreadName = "pane-parser";
inline constexpr const char* kDrainThreadName = "pane-drain";

// Started by Mux::add_pane. The banner reaches the terminal before any of
// the pane's output.
void start_pane_output(std::weak_ptr<Pane> pane, std::optional<std::string> banner,
                       std::unique_ptr<pty::PtyReader> reader);

// Shows `text` in the pane as if its program had written it: parsed here,
// applied on the main thread, then announced as PaneOutput.
void inject_pane_output(PaneId pane, std::string_view text);

// How long text waiting for the end of a pane's output waits for more of the
// output when the end does not come (a background job holds the terminal).
inline constexpr std::chrono::milliseconds kOutputDrainLimit{2000};

// Like inject_pane_output, but after the pane's last batch once its reader
// has met the end of the output (the message of an exited program belongs
// below what it wrote last). While the end has not come, shown once nothing
// has come for `drain_limit` (or after ten such limits of steady output); at
// once when the pane has no output running.
void inject_after_pane_output(PaneId pane, std::string_view text,
                              std::chrono::milliseconds drain_limit = kOutputDrainLimit);

// How much a synchronized update may hold before it is applied anyway (the
// update itself stays on): a program that never ends one must not grow
// memory without bound or freeze its pane.
inline constexpr std::size_t kHeldUpdateByteLimit = 4 * 1024 * 1024;
inline constexpr std::chrono::milliseconds kHeldUpdateTimeLimit{1000};

}  // namespace mux
