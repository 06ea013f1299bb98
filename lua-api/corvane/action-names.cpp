// The list of action names.

#include "lua-api/corvane/action-names.h"

#include <algorithm>
#include <array>

namespace lua_api {

namespace {

// The size has to match the number of names. With one name too many the array doesn't compile, but
// with one too few it does: the last element becomes an empty view, action_names() then ends in an
// empty name and is_action_name("") turns true. So a new name means raising 84 to 85, and a
// removed one means lowering it to 83.
constexpr std::array<std::string_view, 84> kNames = {
    "SpawnTab",
    "SpawnWindow",
    "ToggleFullScreen",
    "ToggleAlwaysOnTop",
    "ToggleAlwaysOnBottom",
    "SetWindowLevel",
    "CopyTo",
    "CopyTextTo",
    "PasteFrom",
    "ActivateTabRelative",
    "ActivateTabRelativeNoWrap",
    "IncreaseFontSize",
    "DecreaseFontSize",
    "ResetFontSize",
    "ResetFontAndWindowSize",
    "ActivateTab",
    "ActivateLastTab",
    "SendString",
    "SendKey",
    "Nop",
    "DisableDefaultAssignment",
    "Hide",
    "Show",
    "CloseCurrentTab",
    "ReloadConfiguration",
    "MoveTabRelative",
    "MoveTab",
    "ScrollByPage",
    "ScrollByLine",
    "ScrollByCurrentEventWheelDelta",
    "ScrollToPrompt",
    "ScrollToTop",
    "ScrollToBottom",
    "ShowTabNavigator",
    "ShowDebugOverlay",
    "HideApplication",
    "QuitApplication",
    "SpawnCommandInNewTab",
    "SpawnCommandInNewWindow",
    "SplitHorizontal",
    "SplitVertical",
    "ShowLauncher",
    "ShowLauncherArgs",
    "ClearScrollback",
    "Search",
    "ActivateCopyMode",
    "SelectTextAtMouseCursor",
    "ExtendSelectionToMouseCursor",
    "OpenLinkAtMouseCursor",
    "ClearSelection",
    "CompleteSelection",
    "CompleteSelectionOrOpenLinkAtMouseCursor",
    "StartWindowDrag",
    "AdjustPaneSize",
    "ActivatePaneDirection",
    "ActivatePaneByIndex",
    "TogglePaneZoomState",
    "SetPaneZoomState",
    "CloseCurrentPane",
    "EmitEvent",
    "QuickSelect",
    "QuickSelectArgs",
    "Multiple",
    "SwitchToWorkspace",
    "SwitchWorkspaceRelative",
    "ActivateKeyTable",
    "PopKeyTable",
    "ClearKeyTableStack",
    "DetachDomain",
    "AttachDomain",
    "CopyMode",
    "RotatePanes",
    "SplitPane",
    "PaneSelect",
    "CharSelect",
    "ResetTerminal",
    "OpenUri",
    "ActivateCommandPalette",
    "ActivateWindow",
    "ActivateWindowRelative",
    "ActivateWindowRelativeNoWrap",
    "PromptInputLine",
    "InputSelector",
    "Confirmation",
};

}  // namespace

// The span views a constant array of string literals, so it and its names stay valid for the whole
// run and callers need not copy them.
std::span<const std::string_view> action_names() { return kNames; }

// Compares whole names one after the other: "SpawnTab" is found, "spawntab" and "Spawn" are not.
bool is_action_name(std::string_view name) {
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

}  // namespace lua_api
