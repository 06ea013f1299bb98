// The default actions.

#include "gui/commands/default-actions.h"

#include <cstdint>
#include <string>

#include "config/actions/assignment-records.h"
#include "config/actions/clipboard-args.h"
#include "config/actions/overlay-args.h"
#include "config/actions/search-pattern.h"
#include "config/actions/spawn-command.h"
#include "config/actions/split-pane.h"
#include "dynamic-value/convert.h"

namespace gui::commands {

// The braced list supplies 43 actions and the appends after it 42, which gives the 85 the header
// states; adding or removing one changes that number. Position matters as well as presence, so a
// new action that shares a key with an existing one belongs after it unless it is meant to take
// the key over.
std::vector<config::KeyAssignment> default_actions() {
  using config::KeyAssignment;
  using K = KeyAssignment::Kind;
  // Used directly by SpawnTab and DetachDomain, and through in_current_pane by both splits, so a
  // change here reaches four entries.
  const config::SpawnTabDomain current_pane{config::SpawnTabDomain::Kind::CurrentPaneDomain, {}, 0};
  config::SpawnCommand in_current_pane;
  in_current_pane.domain = current_pane;
  // Dereferences the result of make without a test, which holds because only -1.0 and 1.0 are
  // passed; a NaN has no place here.
  auto pages = [](double n) { return *dynamic_value::NotNan::make(n); };
  // The five pane selection entries differ in their mode alone.
  auto pane_select = [](config::PaneSelectMode mode) {
    return KeyAssignment(K::PaneSelect, config::PaneSelectArguments{"", mode, false});
  };

  // A bare kind converts to an action without an argument, and a braced pair carries one. The
  // argument's type must be the one the derivation later asks for with get: CopyTo, for instance,
  // is read back as a ClipboardCopyDestination and dereferenced at once.
  std::vector<KeyAssignment> actions = {
      K::ReloadConfiguration,
      {K::SpawnTab, current_pane},
      K::SpawnWindow,
      {K::SplitVertical, in_current_pane},
      {K::SplitHorizontal, in_current_pane},
      {K::CloseCurrentTab, config::CloseCurrentTab{true}},
      {K::CloseCurrentPane, config::CloseCurrentPane{true}},
      {K::DetachDomain, current_pane},
      K::ResetTerminal,
      {K::PasteFrom, config::ClipboardPasteSource::PrimarySelection},
      {K::CopyTo, config::ClipboardCopyDestination::PrimarySelection},
      {K::CopyTo, config::ClipboardCopyDestination::Clipboard},
      {K::PasteFrom, config::ClipboardPasteSource::Clipboard},
      {K::ClearScrollback, config::ScrollbackEraseMode::ScrollbackOnly},
      {K::ClearScrollback, config::ScrollbackEraseMode::ScrollbackAndViewport},
      K::QuickSelect,
      {K::CharSelect, config::CharSelectArguments{
                          std::nullopt, true,
                          config::ClipboardCopyDestination::ClipboardAndPrimarySelection}},
      K::ActivateCopyMode,
      K::ClearKeyTableStack,
      K::ActivateCommandPalette,
      K::DecreaseFontSize,
      K::IncreaseFontSize,
      K::ResetFontSize,
      K::ResetFontAndWindowSize,
      {K::ScrollByPage, pages(-1.0)},
      {K::ScrollByPage, pages(1.0)},
      K::ScrollToTop,
      K::ScrollToBottom,
      K::ToggleFullScreen,
      K::ToggleAlwaysOnTop,
      K::ToggleAlwaysOnBottom,
      {K::SetWindowLevel, config::WindowLevel::AlwaysOnBottom},
      {K::SetWindowLevel, config::WindowLevel::Normal},
      {K::SetWindowLevel, config::WindowLevel::AlwaysOnTop},
      K::Hide,
      {K::Search, config::Pattern{config::Pattern::Kind::CurrentSelectionOrEmptyString, ""}},
      pane_select(config::PaneSelectMode::Activate),
      pane_select(config::PaneSelectMode::SwapWithActive),
      pane_select(config::PaneSelectMode::SwapWithActiveKeepFocus),
      pane_select(config::PaneSelectMode::MoveToNewTab),
      pane_select(config::PaneSelectMode::MoveToNewWindow),
      {K::RotatePanes, config::RotationDirection::Clockwise},
      {K::RotatePanes, config::RotationDirection::CounterClockwise},
  };
  // Tabs count from zero, so this gives 0 to 7. The counter is a signed 64-bit integer because its
  // own type is what reaches the action, and the -1 that follows needs the same type.
  for (std::int64_t tab = 0; tab < 8; ++tab) actions.emplace_back(K::ActivateTab, tab);
  actions.emplace_back(K::ActivateTab, std::int64_t{-1});
  actions.emplace_back(K::ActivateTabRelative, std::int64_t{-1});
  actions.emplace_back(K::ActivateTabRelative, std::int64_t{1});
  // Windows 0 to 9, with an unsigned counter, unlike the tabs. Swapping the type would hand the
  // action a different kind of argument.
  for (std::uint64_t window = 0; window < 10; ++window) {
    actions.emplace_back(K::ActivateWindow, window);
  }
  actions.emplace_back(K::ActivateWindowRelative, std::int64_t{-1});
  actions.emplace_back(K::ActivateWindowRelative, std::int64_t{1});
  actions.emplace_back(K::MoveTabRelative, std::int64_t{-1});
  actions.emplace_back(K::MoveTabRelative, std::int64_t{1});
  // Next and Prev are left out because no command can be derived for them; default_commands would
  // log a warning and skip them.
  for (config::PaneDirection direction :
       {config::PaneDirection::Left, config::PaneDirection::Right, config::PaneDirection::Up,
        config::PaneDirection::Down}) {
    actions.emplace_back(K::AdjustPaneSize, config::PaneSizeAdjustment{direction, 1});
  }
  // A separate loop, so that all four resize actions precede all four activation actions in the
  // list instead of alternating with them.
  for (config::PaneDirection direction :
       {config::PaneDirection::Left, config::PaneDirection::Right, config::PaneDirection::Up,
        config::PaneDirection::Down}) {
    actions.emplace_back(K::ActivatePaneDirection, direction);
  }
  actions.emplace_back(K::TogglePaneZoomState);
  actions.emplace_back(K::ActivateLastTab);
  actions.emplace_back(K::ShowLauncher);
  actions.emplace_back(K::ShowTabNavigator);
  // The action receives its own string, and the text comes from the shared constant so that it
  // stays equal to what the derivation recognises.
  actions.emplace_back(K::OpenUri, std::string(kDocumentationUri));
  actions.emplace_back(K::OpenUri, std::string(kDiscussionsUri));
  actions.emplace_back(K::OpenUri, std::string(kIssuesUri));
  actions.emplace_back(K::ShowDebugOverlay);
  actions.emplace_back(K::OpenLinkAtMouseCursor);
  return actions;
}

}  // namespace gui::commands
