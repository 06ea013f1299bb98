#pragma once

// Pane, tab and workspace control payloads: resizing, zooming, killing and
// focusing panes, moving focus by direction, titles and workspace names.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "codec/payload/wire.h"
#include "codec/payloads/tree-payloads.h"
#include "mux/tab/split-types.h"

namespace codec {

struct Resize {
  mux::TabId containing_tab_id = 0;
  mux::PaneId pane_id = 0;
  mux::TerminalSize size;
  friend bool operator==(const Resize&, const Resize&) = default;
};
struct SetPaneZoomed {
  mux::TabId containing_tab_id = 0;
  mux::PaneId pane_id = 0;
  bool zoomed = false;
  friend bool operator==(const SetPaneZoomed&, const SetPaneZoomed&) = default;
};
struct KillPane {
  mux::PaneId pane_id = 0;
  friend bool operator==(const KillPane&, const KillPane&) = default;
};
struct PaneRemoved {
  mux::PaneId pane_id = 0;
  friend bool operator==(const PaneRemoved&, const PaneRemoved&) = default;
};
struct SetWindowWorkspace {
  mux::WindowId window_id = 0;
  std::string workspace;
  friend bool operator==(const SetWindowWorkspace&, const SetWindowWorkspace&) = default;
};
struct WindowWorkspaceChanged {
  mux::WindowId window_id = 0;
  std::string workspace;
  friend bool operator==(const WindowWorkspaceChanged&, const WindowWorkspaceChanged&) = default;
};
struct SetFocusedPane {
  mux::PaneId pane_id = 0;
  friend bool operator==(const SetFocusedPane&, const SetFocusedPane&) = default;
};
struct ActivatePaneDirection {
  mux::PaneId pane_id = 0;
  mux::PaneDirection direction = mux::PaneDirection::Up;
  friend bool operator==(const ActivatePaneDirection&, const ActivatePaneDirection&) = default;
};
struct PaneFocused {
  mux::PaneId pane_id = 0;
  friend bool operator==(const PaneFocused&, const PaneFocused&) = default;
};
struct TabResized {
  mux::TabId tab_id = 0;
  friend bool operator==(const TabResized&, const TabResized&) = default;
};
struct TabTitleChanged {
  mux::TabId tab_id = 0;
  std::string title;
  friend bool operator==(const TabTitleChanged&, const TabTitleChanged&) = default;
};
struct WindowTitleChanged {
  mux::WindowId window_id = 0;
  std::string title;
  friend bool operator==(const WindowTitleChanged&, const WindowTitleChanged&) = default;
};
struct RenameWorkspace {
  std::string old_workspace;
  std::string new_workspace;
  friend bool operator==(const RenameWorkspace&, const RenameWorkspace&) = default;
};
struct GetPaneDirection {
  mux::PaneId pane_id = 0;
  mux::PaneDirection direction = mux::PaneDirection::Up;
  friend bool operator==(const GetPaneDirection&, const GetPaneDirection&) = default;
};
struct GetPaneDirectionResponse {
  std::optional<mux::PaneId> pane_id;
  friend bool operator==(const GetPaneDirectionResponse&, const GetPaneDirectionResponse&) = default;
};
struct AdjustPaneSize {
  mux::PaneId pane_id = 0;
  mux::PaneDirection direction = mux::PaneDirection::Up;
  std::uint64_t amount = 0;
  friend bool operator==(const AdjustPaneSize&, const AdjustPaneSize&) = default;
};

template <>
struct EnumInfo<mux::PaneDirection> {
  using E = mux::PaneDirection;
  static constexpr std::string_view name = "PaneDirection";
  static constexpr std::array<std::pair<E, std::string_view>, 6> variants{{
      {E::Up, "Up"},
      {E::Down, "Down"},
      {E::Left, "Left"},
      {E::Right, "Right"},
      {E::Next, "Next"},
      {E::Prev, "Prev"},
  }};
};

CODEC_RECORD_3(Resize, containing_tab_id, pane_id, size);
CODEC_RECORD_3(SetPaneZoomed, containing_tab_id, pane_id, zoomed);
CODEC_RECORD_1(KillPane, pane_id);
CODEC_RECORD_1(PaneRemoved, pane_id);
CODEC_RECORD_2(SetWindowWorkspace, window_id, workspace);
CODEC_RECORD_2(WindowWorkspaceChanged, window_id, workspace);
CODEC_RECORD_1(SetFocusedPane, pane_id);
CODEC_RECORD_2(ActivatePaneDirection, pane_id, direction);
CODEC_RECORD_1(PaneFocused, pane_id);
CODEC_RECORD_1(TabResized, tab_id);
CODEC_RECORD_2(TabTitleChanged, tab_id, title);
CODEC_RECORD_2(WindowTitleChanged, window_id, title);
CODEC_RECORD_2(RenameWorkspace, old_workspace, new_workspace);
CODEC_RECORD_2(GetPaneDirection, pane_id, direction);
CODEC_RECORD_1(GetPaneDirectionResponse, pane_id);
CODEC_RECORD_3(AdjustPaneSize, pane_id, direction, amount);

}  // namespace codec
