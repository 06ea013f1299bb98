#pragma once

// The option records of the nineteen `cli` subcommands, as the command line
// leaves them; the bodies read them. Absent options are empty: flags false,
// optional values absent, lists empty.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "mux/pane/pane-types.h"
#include "mux/tab/split-types.h"

namespace cli {

enum class OutputFormat { Table, Json };

struct ListCommand {
  OutputFormat format = OutputFormat::Table;
};
struct ListClientsCommand {
  OutputFormat format = OutputFormat::Table;
};
struct ProxyCommand {};
struct TlsCredsCommand {
  bool pem = false;
};
struct MovePaneToNewTab {
  std::optional<mux::PaneId> pane_id;
  std::optional<mux::WindowId> window_id;
  bool new_window = false;
  std::optional<std::string> workspace;
};
struct SplitPane {
  std::optional<mux::PaneId> pane_id;
  bool horizontal = false;
  bool left = false;
  bool right = false;
  bool top = false;
  bool bottom = false;
  bool top_level = false;
  std::optional<std::uint64_t> cells;
  std::optional<std::uint8_t> percent;
  std::optional<std::string> cwd;  // byte for byte
  std::optional<mux::PaneId> move_pane_id;
  std::vector<std::string> prog;
};
struct SpawnCommand {
  std::optional<mux::PaneId> pane_id;
  std::optional<std::string> domain_name;
  std::optional<mux::WindowId> window_id;
  bool new_window = false;
  std::optional<std::string> cwd;
  std::optional<std::string> workspace;
  std::vector<std::string> prog;
};
struct SendText {
  std::optional<mux::PaneId> pane_id;
  bool no_paste = false;
  std::optional<std::string> text;
};
struct GetText {
  std::optional<mux::PaneId> pane_id;
  std::optional<std::int32_t> start_line;
  std::optional<std::int32_t> end_line;
  bool escapes = false;
};
struct ActivatePaneDirection {
  std::optional<mux::PaneId> pane_id;
  mux::PaneDirection direction = mux::PaneDirection::Up;
};
struct GetPaneDirection {
  std::optional<mux::PaneId> pane_id;
  mux::PaneDirection direction = mux::PaneDirection::Up;
};
struct KillPane {
  std::optional<mux::PaneId> pane_id;
};
struct ActivatePane {
  std::optional<mux::PaneId> pane_id;
};
struct CliAdjustPaneSize {
  std::optional<mux::PaneId> pane_id;
  mux::PaneDirection direction = mux::PaneDirection::Up;
  std::optional<std::uint64_t> amount;
};
struct ActivateTab {
  std::optional<mux::TabId> tab_id;
  std::optional<std::int64_t> tab_index;
  std::optional<std::int64_t> tab_relative;
  bool no_wrap = false;
  std::optional<mux::PaneId> pane_id;
};
struct SetTabTitle {
  std::optional<mux::TabId> tab_id;
  std::optional<mux::PaneId> pane_id;
  std::string title;
};
struct SetWindowTitle {
  std::optional<mux::WindowId> window_id;
  std::optional<mux::PaneId> pane_id;
  std::string title;
};
struct RenameWorkspace {
  std::optional<std::string> workspace;
  std::optional<mux::PaneId> pane_id;
  std::string new_workspace;
};
struct ZoomPane {
  std::optional<mux::PaneId> pane_id;
  bool zoom = false;
  bool unzoom = false;
  bool toggle = false;
};

using CliSubCommand =
    std::variant<ListCommand, ListClientsCommand, ProxyCommand, TlsCredsCommand, MovePaneToNewTab,
                 SplitPane, SpawnCommand, SendText, GetText, ActivatePaneDirection,
                 GetPaneDirection, KillPane, ActivatePane, CliAdjustPaneSize, ActivateTab,
                 SetTabTitle, SetWindowTitle, RenameWorkspace, ZoomPane>;

struct CliCommand {
  bool no_auto_start = false;
  bool prefer_mux = false;
  std::optional<std::string> class_name;
  CliSubCommand sub;
};

}  // namespace cli
