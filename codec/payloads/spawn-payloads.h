#pragma once

// Spawn and split payloads: new tabs and windows, splits with their
// request, the spawn description of the pseudo-terminal layer, the domain a
// spawn goes to, and moving a pane to a tab of its own.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "codec/payload/wire.h"
#include "codec/payloads/tree-payloads.h"
#include "config/actions/spawn-command.h"
#include "mux/tab/split-types.h"
#include "pty/command/command-builder.h"

namespace codec {

struct SpawnResponse {
  mux::TabId tab_id = 0;
  mux::PaneId pane_id = 0;
  mux::WindowId window_id = 0;
  mux::TerminalSize size;
  friend bool operator==(const SpawnResponse&, const SpawnResponse&) = default;
};
struct SplitPane {
  mux::PaneId pane_id = 0;
  mux::SplitRequest split_request;
  std::optional<pty::CommandBuilder> command;
  std::optional<std::string> command_dir;
  config::SpawnTabDomain domain;
  std::optional<mux::PaneId> move_pane_id;
};
struct SpawnV2 {
  config::SpawnTabDomain domain;
  std::optional<mux::WindowId> window_id;
  std::optional<pty::CommandBuilder> command;
  std::optional<std::string> command_dir;
  mux::TerminalSize size;
  std::string workspace;
};
struct MovePaneToNewTab {
  mux::PaneId pane_id = 0;
  std::optional<mux::WindowId> window_id;
  std::optional<std::string> workspace_for_new_window;
  friend bool operator==(const MovePaneToNewTab&, const MovePaneToNewTab&) = default;
};
struct MovePaneToNewTabResponse {
  mux::TabId tab_id = 0;
  mux::WindowId window_id = 0;
  friend bool operator==(const MovePaneToNewTabResponse&, const MovePaneToNewTabResponse&) = default;
};
struct TabAddedToWindow {
  mux::TabId tab_id = 0;
  mux::WindowId window_id = 0;
  friend bool operator==(const TabAddedToWindow&, const TabAddedToWindow&) = default;
};

// An OS string: variant 0 with its raw bytes; the other variant is never
// sent from or accepted on this platform.
struct OsString {
  std::string bytes;
  friend bool operator==(const OsString&, const OsString&) = default;
};
template <>
struct Wire<OsString> {
  static PayloadResult<void> encode(PayloadWriter& out, const OsString& s);
  static PayloadResult<OsString> decode(PayloadReader& in);
  static void text(TextWriter& out, const OsString& s);
};

template <>
struct Wire<mux::SplitSize> {
  static PayloadResult<void> encode(PayloadWriter& out, const mux::SplitSize& size);
  static PayloadResult<mux::SplitSize> decode(PayloadReader& in);
  static void text(TextWriter& out, const mux::SplitSize& size);
};
template <>
struct Wire<mux::SplitRequest> {
  static PayloadResult<void> encode(PayloadWriter& out, const mux::SplitRequest& request);
  static PayloadResult<mux::SplitRequest> decode(PayloadReader& in);
  static void text(TextWriter& out, const mux::SplitRequest& request);
};
template <>
struct Wire<config::SpawnTabDomain> {
  static PayloadResult<void> encode(PayloadWriter& out, const config::SpawnTabDomain& domain);
  static PayloadResult<config::SpawnTabDomain> decode(PayloadReader& in);
  static void text(TextWriter& out, const config::SpawnTabDomain& domain);
};
template <>
struct Wire<pty::EnvEntry> {
  static PayloadResult<void> encode(PayloadWriter& out, const pty::EnvEntry& entry);
  static PayloadResult<pty::EnvEntry> decode(PayloadReader& in);
  static void text(TextWriter& out, const pty::EnvEntry& entry);
};
template <>
struct Wire<pty::CommandBuilder> {
  static PayloadResult<void> encode(PayloadWriter& out, const pty::CommandBuilder& command);
  static PayloadResult<pty::CommandBuilder> decode(PayloadReader& in);
  static void text(TextWriter& out, const pty::CommandBuilder& command);
};

template <>
struct RecordInfo<SpawnResponse> {
  using T = SpawnResponse;
  static constexpr std::string_view name = "SpawnResponse";
  static constexpr auto fields =
      std::make_tuple(field("tab_id", &T::tab_id), field("pane_id", &T::pane_id),
                      field("window_id", &T::window_id), field("size", &T::size));
};
template <>
struct RecordInfo<SplitPane> {
  using T = SplitPane;
  static constexpr std::string_view name = "SplitPane";
  static constexpr auto fields = std::make_tuple(
      field("pane_id", &T::pane_id), field("split_request", &T::split_request),
      field("command", &T::command), field("command_dir", &T::command_dir),
      field("domain", &T::domain), field("move_pane_id", &T::move_pane_id));
};
template <>
struct RecordInfo<SpawnV2> {
  using T = SpawnV2;
  static constexpr std::string_view name = "SpawnV2";
  static constexpr auto fields = std::make_tuple(
      field("domain", &T::domain), field("window_id", &T::window_id),
      field("command", &T::command), field("command_dir", &T::command_dir),
      field("size", &T::size), field("workspace", &T::workspace));
};
template <>
struct RecordInfo<MovePaneToNewTab> {
  using T = MovePaneToNewTab;
  static constexpr std::string_view name = "MovePaneToNewTab";
  static constexpr auto fields =
      std::make_tuple(field("pane_id", &T::pane_id), field("window_id", &T::window_id),
                      field("workspace_for_new_window", &T::workspace_for_new_window));
};
template <>
struct RecordInfo<MovePaneToNewTabResponse> {
  using T = MovePaneToNewTabResponse;
  static constexpr std::string_view name = "MovePaneToNewTabResponse";
  static constexpr auto fields =
      std::make_tuple(field("tab_id", &T::tab_id), field("window_id", &T::window_id));
};
template <>
struct RecordInfo<TabAddedToWindow> {
  using T = TabAddedToWindow;
  static constexpr std::string_view name = "TabAddedToWindow";
  static constexpr auto fields =
      std::make_tuple(field("tab_id", &T::tab_id), field("window_id", &T::window_id));
};

}  // namespace codec
