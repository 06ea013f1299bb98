// Commands of tabs, windows and panes.

#include <fmt/format.h>

#include "config/actions/assignment-records.h"
#include "config/actions/overlay-args.h"
#include "config/actions/split-pane.h"
#include "gui/commands/command-texts.h"
#include "gui/commands/derive-parts.h"

namespace gui::commands::derive {
namespace {

using config::KeyAssignment;
using config::PaneDirection;

constexpr std::string_view kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8"};

std::string_view side(std::int64_t n) { return n < 0 ? "left" : "right"; }

CommandDef activate_tab(std::int64_t n) {
  if (n == -1) {
    return command("Activate right-most tab", "Activates the tab on the far right",
                   {{kSuper, "9"}}, {"Window", "Select Tab"});
  }
  CommandDef def = command(fmt::format("Activate {} Tab", signed_ordinal(n, 1)),
                           fmt::format("Activates the {} tab", signed_ordinal(n, 1)), {},
                           {"Window", "Select Tab"});
  if (n >= 0 && n <= 7) def.keys.push_back({kSuper, kDigits[n]});
  return def;
}

CommandDef activate_tab_relative(std::int64_t n, bool wrap) {
  if (n == -1 && wrap) {
    return command("Activate the tab to the left",
                   "Activates the tab to the left. If this is the left-most tab then cycles "
                   "around and activates the right-most tab",
                   {{Modifiers::SUPER | Modifiers::SHIFT, "["}, {kCtrlShift, "Tab"},
                    {kCtrl, "PageUp"}},
                   {"Window", "Select Tab"});
  }
  if (n == 1 && wrap) {
    return command("Activate the tab to the right",
                   "Activates the tab to the right. If this is the right-most tab then cycles "
                   "around and activates the left-most tab",
                   {{Modifiers::SUPER | Modifiers::SHIFT, "]"}, {kCtrl, "Tab"},
                    {kCtrl, "PageDown"}},
                   {"Window", "Select Tab"});
  }
  if (n == -1) {
    return command("Activate the tab to the left (no wrapping)",
                   "Activates the tab to the left. Stopping at the left-most tab", {}, {});
  }
  if (n == 1) {
    return command("Activate the tab to the right (no wrapping)",
                   "Activates the tab to the right. Stopping at the right-most tab", {}, {});
  }
  const std::string nth = unsigned_ordinal(magnitude(n), 1);
  return command(fmt::format("Activate the {} tab to the {}", nth, side(n)),
                 wrap ? fmt::format("Activates the {} tab to the {}. Wraps around to the other end",
                                    nth, side(n))
                      : fmt::format("Activates the {} tab to the {}", nth, side(n)),
                 {}, {});
}

CommandDef move_tab_relative(std::int64_t n) {
  if (n == -1) {
    return command("Move tab one place to the left",
                   "Rearranges the tabs so that the current tab moves one place to the left",
                   {{kCtrlShift, "PageUp"}}, {"Window", "Move Tab"}, "fa_long_arrow_left");
  }
  if (n == 1) {
    return command("Move tab one place to the right",
                   "Rearranges the tabs so that the current tab moves one place to the right",
                   {{kCtrlShift, "PageDown"}}, {"Window", "Move Tab"}, "fa_long_arrow_right");
  }
  const std::uint64_t places = magnitude(n);
  return command(fmt::format("Move tab {} place(s) to the {}", places, side(n)),
                 fmt::format("Rearranges the tabs so that the current tab moves {} place(s) to "
                             "the {}",
                             places, side(n)),
                 {}, {}, n < 0 ? "md_chevron_double_left" : "md_chevron_double_right");
}

std::optional<CommandDef> adjust_pane_size(const config::PaneSizeAdjustment& adjustment) {
  const std::uint64_t n = adjustment.amount;
  const Menu menu = {"Window", "Resize Pane"};
  switch (adjustment.direction) {
    case PaneDirection::Up:
      return command(fmt::format("Resize Pane {} cell(s) Upwards", n),
                     "Adjusts the closest split divider towards the top",
                     {{kCtrlAltShift, "UpArrow"}}, menu);
    case PaneDirection::Down:
      return command(fmt::format("Resize Pane {} cell(s) Downwards", n),
                     "Adjusts the closest split divider towards the bottom",
                     {{kCtrlAltShift, "DownArrow"}}, menu);
    case PaneDirection::Left:
      return command(fmt::format("Resize Pane {} cell(s) to the Left", n),
                     "Adjusts the closest split divider to the left",
                     {{kCtrlAltShift, "LeftArrow"}}, menu);
    case PaneDirection::Right:
      return command(fmt::format("Resize Pane {} cell(s) to the Right", n),
                     "Adjusts the closest split divider to the right",
                     {{kCtrlAltShift, "RightArrow"}}, menu);
    case PaneDirection::Next:
    case PaneDirection::Prev:
      break;
  }
  return std::nullopt;
}

std::optional<CommandDef> activate_pane_direction(PaneDirection direction) {
  const Menu menu = {"Window", "Select Pane"};
  switch (direction) {
    case PaneDirection::Up:
      return command("Activate Pane Up", "Activates the pane to the top of the current pane",
                     {{kCtrlShift, "UpArrow"}}, menu, "fa_long_arrow_up");
    case PaneDirection::Down:
      return command("Activate Pane Down", "Activates the pane to the bottom of the current pane",
                     {{kCtrlShift, "DownArrow"}}, menu, "fa_long_arrow_down");
    case PaneDirection::Left:
      return command("Activate Pane Left", "Activates the pane to the left of the current pane",
                     {{kCtrlShift, "LeftArrow"}}, menu, "fa_long_arrow_left");
    case PaneDirection::Right:
      return command("Activate Pane Right", "Activates the pane to the right of the current pane",
                     {{kCtrlShift, "RightArrow"}}, menu, "fa_long_arrow_right");
    case PaneDirection::Next:
    case PaneDirection::Prev:
      break;
  }
  return std::nullopt;
}

CommandDef pane_select(config::PaneSelectMode mode) {
  using M = config::PaneSelectMode;
  std::string_view brief = "Enter Pane selection mode";
  switch (mode) {
    case M::Activate:
      break;
    case M::SwapWithActive:
      brief = "Swap a pane with the active pane";
      break;
    case M::SwapWithActiveKeepFocus:
      brief = "Swap a pane with the active pane, keeping focus";
      break;
    case M::MoveToNewTab:
      brief = "Move a pane into its own tab";
      break;
    case M::MoveToNewWindow:
      brief = "Move a pane into its own window";
      break;
  }
  return command(std::string(brief), "Activates the pane selection UI", {}, {"Window"},
                 "cod_multiple_windows");
}

CommandDef activate_window_relative(std::int64_t n, bool wrap) {
  const Menu menu = {"Window", "Select Window"};
  if (n == -1) {
    return command("Activate the preceding window",
                   wrap ? "Activates the preceding window. If this is the first window then "
                          "cycles around and activates last window"
                        : "Activates the preceding window, stopping at the first window",
                   {}, menu);
  }
  if (n == 1) {
    return command("Activate the next window",
                   wrap ? "Activates the next window. If this is the last window then cycles "
                          "around and activates first window"
                        : "Activates the next window, stopping at the last window",
                   {}, menu);
  }
  const std::string nth = unsigned_ordinal(magnitude(n), 1);
  const std::string_view way = n < 0 ? "backwards" : "forwards";
  return command(fmt::format("Activate the {} window {}", nth, way),
                 wrap ? fmt::format("Activates the {} window, moving {}. Wraps around to the "
                                    "other end",
                                    nth, way)
                      : fmt::format("Activates the {} window, moving {}.", nth, way),
                 {}, {});
}

CommandDef window_level(config::WindowLevel level) {
  const Menu menu = {"Window", "Level"};
  switch (level) {
    case config::WindowLevel::Normal:
      return command("Normal", "Set window level to normal", {}, menu);
    case config::WindowLevel::AlwaysOnTop:
      return command("Always on Top", "Set the window level to be on top of other windows.", {},
                     menu);
    case config::WindowLevel::AlwaysOnBottom:
      break;
  }
  return command("Always on Bottom", "Set window to remain behind all other windows.", {}, menu);
}

}  // namespace

bool tabs_and_windows(const KeyAssignment& action, std::optional<CommandDef>& out) {
  const Menu font_size = {"View", "Font Size"};
  switch (action.kind()) {
    case K::ToggleFullScreen:
      out = command("Toggle full screen mode", "Switch between normal and full screen mode",
                    {{Modifiers::ALT, "Return"}}, {"View"}, "md_fullscreen");
      return true;
    case K::ToggleAlwaysOnTop:
      out = command("Toggle always on Top",
                    "Toggles the window between floating and non-floating states to stay on top "
                    "of other windows.",
                    {}, {"Window"});
      return true;
    case K::ToggleAlwaysOnBottom:
      out = command("Toggle always on Bottom",
                    "Toggles the window to remain behind all other windows.", {}, {"Window"});
      return true;
    case K::SetWindowLevel:
      out = window_level(*action.get<config::WindowLevel>());
      return true;
    case K::ActivateTabRelative:
      out = activate_tab_relative(*action.get<std::int64_t>(), true);
      return true;
    case K::ActivateTabRelativeNoWrap:
      out = activate_tab_relative(*action.get<std::int64_t>(), false);
      return true;
    case K::IncreaseFontSize:
      out = command("Increase font size", "Scales the font size larger by 10%",
                    {{kSuper, "="}, {kCtrl, "="}}, font_size, "md_format_size");
      return true;
    case K::DecreaseFontSize:
      out = command("Decrease font size", "Scales the font size smaller by 10%",
                    {{kSuper, "-"}, {kCtrl, "-"}}, font_size, "md_format_size");
      return true;
    case K::ResetFontSize:
      out = command("Reset font size", "Restores the font size to match your configuration file",
                    {{kSuper, "0"}, {kCtrl, "0"}}, font_size, "md_format_size");
      return true;
    case K::ResetFontAndWindowSize:
      out = command("Reset the window and font size", "Restores the original window and font size",
                    {}, font_size, "md_format_size");
      return true;
    case K::ActivateTab:
      out = activate_tab(*action.get<std::int64_t>());
      return true;
    case K::ActivateLastTab:
      out = command("Activate the last active tab",
                    "If there was no prior active tab, has no effect.", {},
                    {"Window", "Select Tab"});
      return true;
    case K::Hide:
      out = command("Hide/Minimize Window", "Hides/Minimizes the current window", {{kSuper, "m"}},
                    {"Window"}, "md_window_minimize");
      return true;
    case K::Show:
      out = command("Show/Restore Window", "Show/Restore the current window", {}, {},
                    "md_window_restore");
      return true;
    case K::CloseCurrentTab: {
      const bool confirm = action.get<config::CloseCurrentTab>()->confirm;
      out = command("Close current Tab",
                    "Closes the current tab, terminating all the processes that are running in "
                    "its panes.",
                    {}, {}, "md_close_box_outline");
      if (confirm) {
        out->keys = {{kSuper, "w"}};
        out->menubar = {"Shell"};
      }
      return true;
    }
    case K::MoveTabRelative:
      out = move_tab_relative(*action.get<std::int64_t>());
      return true;
    case K::MoveTab: {
      const std::string position = unsigned_decimal(*action.get<std::uint64_t>(), 1);
      out = command(
          fmt::format("Move tab to index {}", position),
          fmt::format("Rearranges the tabs so that the current tab moves to position {}", position),
          {}, {});
      return true;
    }
    case K::ShowTabNavigator:
      out = command("Navigate tabs", "Shows the tab navigator", {}, {"Window", "Select Tab"},
                    "cod_list_flat");
      return true;
    case K::HideApplication:
      out = command("Hide Application",
                    "Hides all of the windows of the application. This is macOS specific.",
                    {{kSuper, "h"}}, {"tondrel-tty"});
      return true;
    case K::QuitApplication:
      out = command("Quit tondrel-tty", "Quits tondrel-tty", {{kSuper, "q"}}, {"tondrel-tty"},
                    "oct_stop");
      return true;
    case K::StartWindowDrag:
      out = same("Requests a window drag operation from the window environment", {}, {},
                 "md_drag");
      return true;
    case K::AdjustPaneSize:
      out = adjust_pane_size(*action.get<config::PaneSizeAdjustment>());
      return true;
    case K::ActivatePaneDirection:
      out = activate_pane_direction(*action.get<PaneDirection>());
      return true;
    case K::ActivatePaneByIndex: {
      const std::string nth = unsigned_ordinal(*action.get<std::uint64_t>());
      out = command(fmt::format("Activate {} Pane", nth), fmt::format("Activates the {} Pane", nth),
                    {}, {});
      return true;
    }
    case K::TogglePaneZoomState:
      out = command("Toggle Pane Zoom", "Toggles the zoom state for the current pane",
                    {{kCtrlShift, "z"}}, {"Window"}, "md_fullscreen");
      return true;
    case K::SetPaneZoomState:
      out = *action.get<bool>()
                ? command("Zooms the current Pane",
                          "Places the current pane into the zoomed state, filling all of the "
                          "space in the tab",
                          {}, {}, "md_fullscreen")
                : command("Un-Zooms the current Pane",
                          "Takes the current pane out of the zoomed state", {}, {},
                          "md_fullscreen");
      return true;
    case K::CloseCurrentPane:
      out = command("Close current Pane",
                    "Closes the current pane, terminating the processes that are running inside "
                    "it.",
                    {}, {}, "md_close_box_outline");
      if (action.get<config::CloseCurrentPane>()->confirm) out->menubar = {"Shell"};
      return true;
    case K::RotatePanes: {
      const bool clockwise =
          *action.get<config::RotationDirection>() == config::RotationDirection::Clockwise;
      out = same(clockwise ? "Rotate panes Clockwise" : "Rotate panes CounterClockwise", {},
                 {"Window", "Rotate Pane"}, clockwise ? "md_rotate_right" : "md_rotate_left");
      return true;
    }
    case K::PaneSelect:
      out = pane_select(action.get<config::PaneSelectArguments>()->mode);
      return true;
    case K::ActivateWindow: {
      const std::string nth = unsigned_ordinal(*action.get<std::uint64_t>(), 1);
      out = command(fmt::format("Activate {} Window", nth),
                    fmt::format("Activates the {} window", nth), {}, {"Window", "Select Window"});
      return true;
    }
    case K::ActivateWindowRelative:
      out = activate_window_relative(*action.get<std::int64_t>(), true);
      return true;
    case K::ActivateWindowRelativeNoWrap:
      out = activate_window_relative(*action.get<std::int64_t>(), false);
      return true;
    default:
      return false;
  }
}

}  // namespace gui::commands::derive
