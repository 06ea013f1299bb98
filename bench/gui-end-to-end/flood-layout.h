#pragma once

// The flood workload of bench/gui-end-to-end: a window of nine panes in a
// grid of three by three, eight of them writing `yes` without end and one,
// the focused one, running key-painter, whose keys are timed while the
// others flood. Ours lays the grid out from its configuration's start-up
// event, kitty from a session file in its grid layout; the other terminals
// have no panes of their own and sit this workload out.
//
// Ours also tells its frame time: the configuration's status handler writes
// the median and 95th percentile of the paint's duration, in milliseconds,
// to `frames_file` once a second.
//
//   auto argv = gui_end_to_end::flood_command(terminal, dir, painter_argv);
//   if (argv) start(*argv); else skip;

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/common/peer-terminals.h"

namespace gui_end_to_end {

// Each flooding pane's command.
inline constexpr const char* kFloodCommand = "while :; do yes | head -c 50000000; done";

// The program and arguments that start `terminal` with the grid, the quiet
// pane running `quiet`; the files it needs are written into `dir`. None for
// a terminal without panes of its own.
std::optional<std::vector<std::string>> flood_command(const bench_common::PeerTerminal& terminal,
                                                      const std::filesystem::path& dir,
                                                      const std::vector<std::string>& quiet);

// Where ours writes its frame times under `dir`.
std::filesystem::path frames_file(const std::filesystem::path& dir);

struct FrameTimes {
  double p50_ms = 0;
  double p95_ms = 0;
};

// The last frame times written to `file`; none before the first.
std::optional<FrameTimes> read_frame_times(const std::filesystem::path& file);

}  // namespace gui_end_to_end
