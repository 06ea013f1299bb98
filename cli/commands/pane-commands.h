#pragma once

// The cli subcommands that act on panes, tabs, windows and workspaces:
// creating panes (split-pane, spawn, move-pane-to-new-tab; the first two
// print the new pane's id), their text (send-text, get-text) and removal
// (kill-pane), focus and navigation (activate-pane, activate-pane-direction,
// get-pane-direction, adjust-pane-size, zoom-pane, activate-tab), titles and
// workspace names. Each runs over a connected client, one request at a time.

#include <optional>
#include <string>
#include <vector>

#include "cli/app/command-line.h"
#include "cli/commands/cli-records.h"
#include "codec/payloads/spawn-payloads.h"
#include "executor/task/task.h"
#include "mux-client/client/client.h"

namespace cli {

// The direction, side and size of a split from its options.
mux::SplitRequest split_request(const SplitPane& options);

// `cwd` joined to `current` (an absolute one replaces it), not normalised;
// "path is not representable as String" when the result is not UTF-8.
errors::Result<std::string> join_command_dir(const std::string& current, const std::string& cwd);

// The rows get-text asks for: [first, last + 1). Without bounds the screen;
// bounds below its bottom row are taken as that row, and ends given the
// wrong way round are swapped.
mux::RowRange get_text_range(const mux::RenderableDimensions& dimensions,
                             std::optional<std::int32_t> start_line,
                             std::optional<std::int32_t> end_line);

// The position activate-tab selects among `count` tabs; "tab index {} is
// invalid" for an index past either end (-1 is the last tab, -count the
// first). Relative moves wrap modulo the count (any distance), or clamp
// with `no_wrap`.
errors::Result<std::size_t> tab_position_by_index(std::int64_t index, std::size_t count);
std::size_t tab_position_by_offset(std::size_t current, std::int64_t offset, std::size_t count,
                                   bool no_wrap);

executor::Task<errors::Result<void>> run_split_pane(mux_client::Client client, SplitPane options);
executor::Task<errors::Result<void>> run_spawn(mux_client::Client client, GlobalOptions global,
                                               SpawnCommand options);
executor::Task<errors::Result<void>> run_move_pane_to_new_tab(mux_client::Client client,
                                                              MovePaneToNewTab options);
executor::Task<errors::Result<void>> run_send_text(mux_client::Client client, SendText options);
executor::Task<errors::Result<void>> run_get_text(mux_client::Client client, GetText options);
executor::Task<errors::Result<void>> run_kill_pane(mux_client::Client client, KillPane options);
executor::Task<errors::Result<void>> run_activate_pane(mux_client::Client client, ActivatePane options);
executor::Task<errors::Result<void>> run_activate_pane_direction(mux_client::Client client,
                                                                 ActivatePaneDirection options);
executor::Task<errors::Result<void>> run_get_pane_direction(mux_client::Client client,
                                                            GetPaneDirection options);
executor::Task<errors::Result<void>> run_adjust_pane_size(mux_client::Client client,
                                                          CliAdjustPaneSize options);
executor::Task<errors::Result<void>> run_zoom_pane(mux_client::Client client, ZoomPane options);
executor::Task<errors::Result<void>> run_activate_tab(mux_client::Client client, ActivateTab options);
executor::Task<errors::Result<void>> run_set_tab_title(mux_client::Client client, SetTabTitle options);
executor::Task<errors::Result<void>> run_set_window_title(mux_client::Client client,
                                                          SetWindowTitle options);
executor::Task<errors::Result<void>> run_rename_workspace(mux_client::Client client,
                                                          RenameWorkspace options);

}  // namespace cli
