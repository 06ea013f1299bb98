#pragma once

// Every action that a key, a mouse binding, the command palette, an overlay
// or a Lua script can ask the terminal to perform. An action is one of 84
// variants, each with no argument or exactly one. The configuration writes
// a variant without argument as its name and one with an argument as a
// one-key table:
//
//   "ReloadConfiguration"
//   {ActivateTab = -1}
//   {AdjustPaneSize = {"Left", 5}}
//   {CloseCurrentTab = {confirm = true}}
//
//   auto action = KeyAssignment::from_dynamic(value, options);
//   if (action->kind() == KeyAssignment::Kind::ActivateTab) use(*action->get<std::int64_t>());
//
// debug_text() (ActivateTab(-1), AdjustPaneSize(Left, 5)) is what key
// listings show; log records use the formatter, which redacts spawn
// environments.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "config/actions/assignment-records.h"
#include "config/actions/clipboard-args.h"
#include "config/actions/copy-mode-assignment.h"
#include "config/actions/launcher-args.h"
#include "config/actions/overlay-args.h"
#include "config/actions/search-pattern.h"
#include "config/actions/spawn-command.h"
#include "config/actions/split-pane.h"
#include "config/keys/key-no-action.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace config {

// The argument of AdjustPaneSize, written as a list of two: {"Left", 5}.
struct PaneSizeAdjustment {
  PaneDirection direction = PaneDirection::Left;
  std::uint64_t amount = 0;
  friend bool operator==(const PaneSizeAdjustment&, const PaneSizeAdjustment&) = default;
};

class KeyAssignment {
 public:
  // The order is that of the variant-name table that messages list.
  enum class Kind : std::uint8_t {
    SpawnTab,
    SpawnWindow,
    ToggleFullScreen,
    ToggleAlwaysOnTop,
    ToggleAlwaysOnBottom,
    SetWindowLevel,
    CopyTo,
    CopyTextTo,
    PasteFrom,
    ActivateTabRelative,
    ActivateTabRelativeNoWrap,
    IncreaseFontSize,
    DecreaseFontSize,
    ResetFontSize,
    ResetFontAndWindowSize,
    ActivateTab,
    ActivateLastTab,
    SendString,
    SendKey,
    Nop,
    DisableDefaultAssignment,
    Hide,
    Show,
    CloseCurrentTab,
    ReloadConfiguration,
    MoveTabRelative,
    MoveTab,
    ScrollByPage,
    ScrollByLine,
    ScrollByCurrentEventWheelDelta,
    ScrollToPrompt,
    ScrollToTop,
    ScrollToBottom,
    ShowTabNavigator,
    ShowDebugOverlay,
    HideApplication,
    QuitApplication,
    SpawnCommandInNewTab,
    SpawnCommandInNewWindow,
    SplitHorizontal,
    SplitVertical,
    ShowLauncher,
    ShowLauncherArgs,
    ClearScrollback,
    Search,
    ActivateCopyMode,
    SelectTextAtMouseCursor,
    ExtendSelectionToMouseCursor,
    OpenLinkAtMouseCursor,
    ClearSelection,
    CompleteSelection,
    CompleteSelectionOrOpenLinkAtMouseCursor,
    StartWindowDrag,
    AdjustPaneSize,
    ActivatePaneDirection,
    ActivatePaneByIndex,
    TogglePaneZoomState,
    SetPaneZoomState,
    CloseCurrentPane,
    EmitEvent,
    QuickSelect,
    QuickSelectArgs,
    Multiple,
    SwitchToWorkspace,
    SwitchWorkspaceRelative,
    ActivateKeyTable,
    PopKeyTable,
    ClearKeyTableStack,
    DetachDomain,
    AttachDomain,
    CopyMode,
    RotatePanes,
    SplitPane,
    PaneSelect,
    CharSelect,
    ResetTerminal,
    OpenUri,
    ActivateCommandPalette,
    ActivateWindow,
    ActivateWindowRelative,
    ActivateWindowRelativeNoWrap,
    PromptInputLine,
    InputSelector,
    Confirmation,
  };
  static constexpr std::size_t kKindCount = 84;

  // The argument, by the variant's argument type. Texts, signed numbers
  // (std::int64_t) and unsigned numbers (std::uint64_t) serve several kinds;
  // the kind tells them apart.
  using Payload =
      std::variant<std::monostate, std::string, std::int64_t, std::uint64_t, dynamic_value::NotNan,
                   bool, SpawnTabDomain, WindowLevel, ClipboardCopyDestination, config::CopyTextTo,
                   ClipboardPasteSource, KeyNoAction, config::CloseCurrentTab,
                   config::CloseCurrentPane, SpawnCommand, LauncherActionArgs, ScrollbackEraseMode,
                   Pattern, SelectionMode, PaneSizeAdjustment, PaneDirection, QuickSelectArguments,
                   std::vector<KeyAssignment>, config::SwitchToWorkspace, config::ActivateKeyTable,
                   CopyModeAssignment, RotationDirection, config::SplitPane, PaneSelectArguments,
                   CharSelectArguments, config::PromptInputLine, config::InputSelector,
                   config::Confirmation>;

  // Nop.
  KeyAssignment();
  // A variant without argument; `kind` must be one.
  KeyAssignment(Kind kind);  // NOLINT: implicit on purpose, KeyAssignment a = Kind::Nop
  // A variant with its argument; the payload's type must be the kind's
  // argument type.
  KeyAssignment(Kind kind, Payload payload);

  KeyAssignment(const KeyAssignment&);
  KeyAssignment(KeyAssignment&&) noexcept;
  KeyAssignment& operator=(const KeyAssignment&);
  KeyAssignment& operator=(KeyAssignment&&) noexcept;
  ~KeyAssignment();

  Kind kind() const { return kind_; }
  std::string_view name() const;
  bool has_argument() const { return payload_.index() != 0; }
  // The argument when it is of type T, else nullptr.
  template <class T>
  const T* get() const {
    return std::get_if<T>(&payload_);
  }
  const Payload& payload() const { return payload_; }

  // The 84 variant names in the order of Kind.
  static std::span<const std::string_view> variant_names();
  // Whether `kind` carries an argument.
  static bool takes_argument(Kind kind);

  static std::expected<KeyAssignment, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  void debug(dynamic_value::DebugWriter& writer) const;
  std::string debug_text() const;

  friend bool operator==(const KeyAssignment& a, const KeyAssignment& b);

 private:
  Kind kind_;
  Payload payload_;
};

}  // namespace config

// Log records and error contexts: the debug text with spawn environments
// redacted.
template <>
struct fmt::formatter<config::KeyAssignment> : fmt::formatter<std::string_view> {
  auto format(const config::KeyAssignment& action, fmt::format_context& ctx) const
      -> fmt::format_context::iterator;
};
