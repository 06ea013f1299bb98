// The overlays of the window: placing them over a tab or a pane, taking
// them down again, and the key assignments that start them (the close and
// quit confirmations, the Lua confirmation, prompt and selector, the
// launcher, the debug overlay) and the pane selector modal.

#include <fmt/format.h>

#include "config/state/config-state.h"
#include "executor/schedule/spawn.h"
#include "gui/char-select/char-selector.h"
#include "gui/command-palette/command-palette.h"
#include "gui/copy-mode/copy-overlay-pane.h"
#include "gui/overlay/confirm-close.h"
#include "gui/overlay/debug-overlay.h"
#include "gui/overlay/input-selector.h"
#include "gui/overlay/launcher.h"
#include "gui/overlay/lua-overlays.h"
#include "gui/overlay/start-overlay.h"
#include "gui/pane-select/pane-selector.h"
#include "gui/term-window/log-targets.h"
#include "gui/term-window/own-work.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/term-config/term-config.h"
#include "mux/tmux/tab-close.h"

namespace gui::term_window {

namespace {

using Kind = config::KeyAssignment::Kind;
using input::AssignmentOutcome;
using input::AssignmentResult;

constexpr mux::CloseReason kCloseTab = 0;
constexpr mux::CloseReason kClosePane = 1;

}  // namespace

// A tab without a record counts as uncovered, the same as one whose record holds no overlay.
bool TermWindow::has_tab_overlay(mux::TabId tab) const {
  const TabState* state = views_.find_tab(tab);
  return state != nullptr && state->overlay.has_value();
}

// Null stands both for a pane without a record and for one that is not covered. The shared pointer
// keeps the overlay's pane alive for the caller even if the overlay is cancelled meanwhile.
std::shared_ptr<mux::Pane> TermWindow::pane_overlay(mux::PaneId pane) const {
  const PaneState* state = views_.find_pane(pane);
  if (state == nullptr || !state->overlay) return nullptr;
  return state->overlay->pane;
}

// A tab holds at most one overlay. The old one is cancelled first, without naming a pane so that
// it goes whichever it is: overwriting the record alone would leave its pane registered with the
// multiplexer, as the removal is done only by the cancel.
void TermWindow::assign_overlay_for_tab(mux::TabId tab, std::shared_ptr<mux::Pane> overlay) {
  cancel_overlay_for_tab(tab, std::nullopt);
  views_.tab(tab).overlay = OverlayState{std::move(overlay), {}};
  // The status events go to the active pane or its overlay, so their handlers run again now that
  // another pane is in front.
  if (window_) window_->notify(TermWindowNotif{TermWindowNotif::EmitStatusUpdate{}});
  update_title_impl();
  invalidate();
}

// Keyed by the id of the covered pane, not by the overlay's own. As with tabs, an overlay already
// there is taken down before the new one is stored.
void TermWindow::assign_overlay_for_pane(mux::PaneId pane, std::shared_ptr<mux::Pane> overlay) {
  cancel_overlay_for_pane(pane);
  views_.pane(pane).overlay = OverlayState{std::move(overlay), {}};
  if (window_) window_->notify(TermWindowNotif{TermWindowNotif::EmitStatusUpdate{}});
  update_title_impl();
  invalidate();
}

// With a pane given, the overlay goes only if it is still that pane. If overlay 7 was replaced by
// overlay 9, a late cancel naming 7 finds 9 and leaves it alone; without a pane, whatever is there
// goes.
void TermWindow::cancel_overlay_for_tab(mux::TabId tab, std::optional<mux::PaneId> pane) {
  TabState& state = views_.tab(tab);
  if (pane && (!state.overlay || !state.overlay->pane || state.overlay->pane->pane_id() != *pane)) {
    return;
  }
  // The record is emptied before the multiplexer is told, so whatever looks at the tab during the
  // removal finds it uncovered. The local copy keeps the pane alive until the end, and state is
  // not touched again.
  std::optional<OverlayState> overlay = std::exchange(state.overlay, std::nullopt);
  if (overlay && overlay->pane) {
    if (auto mux = mux::Mux::try_get()) mux->remove_pane(overlay->pane->pane_id());
  }
  if (window_) window_->notify(TermWindowNotif{TermWindowNotif::EmitStatusUpdate{}});
  update_title_impl();
  invalidate();
}

// Unlike the tab's cancel, this one takes no overlay id to check: whatever covers the pane goes.
void TermWindow::cancel_overlay_for_pane(mux::PaneId pane) {
  std::optional<OverlayState> overlay = std::exchange(views_.pane(pane).overlay, std::nullopt);
  // Copy mode and quick select answer for the pane they cover: only released.
  if (overlay && overlay->pane && overlay->pane->pane_id() != pane) {
    // An overlay with id 12 over pane 5 is removed here. One that bears id 5 itself must not be:
    // removing 5 would close the program underneath.
    if (auto mux = mux::Mux::try_get()) mux->remove_pane(overlay->pane->pane_id());
  }
  if (window_) window_->notify(TermWindowNotif{TermWindowNotif::EmitStatusUpdate{}});
  update_title_impl();
  invalidate();
}

// The overlay gets the size of the whole tab, splits included. The functions passed in capture
// ids, a window handle and copies of arguments, not this window or a tab, so a waiting question
// keeps neither in use.
void TermWindow::start_tab_overlay(mux::Tab& tab, overlay::OverlayFunction function) {
  if (!window_) return;
  const overlay::OverlayTarget target{*window_, tab.get_size(),
                                      mux::TermConfig::with_config(config_)};
  // The new overlay is started before the assignment cancels the previous one.
  auto pane = overlay::start_tab_overlay(target, tab.tab_id(), std::move(function));
  assign_overlay_for_tab(tab.tab_id(), std::move(pane));
}

void TermWindow::start_pane_overlay(const mux::Pane& pane, overlay::OverlayFunction function) {
  if (!window_) return;
  const auto dims = pane.get_dimensions();
  // The size is that of the visible part of the pane, without its scrollback. Pixels are counted
  // in whole cells: 80 columns of 9 pixels and 24 rows of 18 give 720 by 432.
  mux::TerminalSize size;
  size.rows = dims.viewport_rows;
  size.cols = dims.cols;
  size.pixel_width = dims.cols * static_cast<std::size_t>(geometry_.metrics.cell_size.width);
  size.pixel_height = dims.viewport_rows * static_cast<std::size_t>(geometry_.metrics.cell_size.height);
  size.dpi = dims.dpi;
  const overlay::OverlayTarget target{*window_, size, mux::TermConfig::with_config(config_)};
  auto overlay = overlay::start_pane_overlay(target, pane.pane_id(), std::move(function));
  assign_overlay_for_pane(pane.pane_id(), std::move(overlay));
}

// The question covers the window's active tab. Without such a tab nothing is asked, and nothing is
// closed here either.
void TermWindow::confirm_close_window() {
  auto mux = mux::Mux::try_get();
  auto tab = mux ? mux->get_active_tab_for_window(mux_window_id_) : nullptr;
  if (!tab || !window_) return;
  start_tab_overlay(*tab, [window = *window_, id = mux_window_id_,
                           tab_id = tab->tab_id()](mux::VantileTerminal& t) {
    return overlay::confirm_close_window(t, window, id, tab_id);
  });
}

// The tab must not be null. Only its id goes into the question, which therefore does not keep the
// tab alive while it waits.
void TermWindow::confirm_close_tab(const std::shared_ptr<mux::Tab>& tab) {
  if (!window_) return;
  start_tab_overlay(*tab, [window = *window_, tab_id = tab->tab_id()](mux::VantileTerminal& t) {
    return overlay::confirm_close_tab(t, window, tab_id);
  });
}

// Handled says that the assignment belongs here, not that something was done: a missing tab or
// window mostly ends in Handled too, and Unhandled is left to the kinds not listed. The
// confirmation, prompt and launcher cases read the id of pane, so it must be set for them.
AssignmentResult TermWindow::perform_overlay_assignment(const std::shared_ptr<mux::Pane>& pane,
                                                        const config::KeyAssignment& a) {
  auto mux = mux::Mux::try_get();
  // A tab found here implies a multiplexer, so the cases below that have checked tab use mux
  // without a check of its own.
  auto tab = mux ? mux->get_active_tab_for_window(mux_window_id_) : nullptr;
  switch (a.kind()) {
    case Kind::CloseCurrentTab:
      if (!tab) return AssignmentOutcome::Handled;
      // Without confirm the tab closes at once; with it, the question comes only if the tab needs
      // asking.
      if (!a.get<config::CloseCurrentTab>()->confirm ||
          !mux::tab_close_needs_asking(*tab, kCloseTab)) {
        mux::close_tab(*mux, tab->tab_id());
      } else {
        confirm_close_tab(tab);
      }
      return AssignmentOutcome::Handled;
    case Kind::CloseCurrentPane: {
      // The tab's own active pane is closed, not the pane passed in, which can be an overlay such
      // as copy mode.
      auto target = tab ? tab->get_active_pane() : nullptr;
      if (!target) return AssignmentOutcome::Handled;
      if (!a.get<config::CloseCurrentPane>()->confirm ||
          target->can_close_without_prompting(kClosePane)) {
        mux->remove_pane(target->pane_id());
      } else if (window_) {
        start_pane_overlay(*target, [window = *window_, id = target->pane_id()](mux::VantileTerminal& t) {
          return overlay::confirm_close_pane(t, window, id);
        });
      }
      return AssignmentOutcome::Handled;
    }
    case Kind::QuitApplication:
      // The one case that reports an error when there is no tab: the question has nowhere to
      // appear. It has no confirm option and asks each time.
      if (!tab) return errors::fail("no active tab!?");
      if (window_) {
        start_tab_overlay(*tab, [window = *window_, tab_id = tab->tab_id()](mux::VantileTerminal& t) {
          return overlay::confirm_quit(t, window, tab_id);
        });
      }
      return AssignmentOutcome::Handled;
    case Kind::Confirmation:
      if (tab) {
        // The arguments are copied, since the assignment is only borrowed for this call and the
        // overlay's function may run after it.
        start_tab_overlay(*tab, [args = *a.get<config::Confirmation>(), id = mux_window_id_,
                                 pane_id = pane->pane_id()](mux::VantileTerminal& t) {
          return overlay::confirmation_overlay(t, args, id, pane_id);
        });
      }
      return AssignmentOutcome::Handled;
    case Kind::PromptInputLine:
      if (tab) {
        start_tab_overlay(*tab, [args = *a.get<config::PromptInputLine>(), id = mux_window_id_,
                                 pane_id = pane->pane_id()](mux::VantileTerminal& t) {
          return overlay::prompt_input_line_overlay(t, args, id, pane_id);
        });
      }
      return AssignmentOutcome::Handled;
    case Kind::InputSelector: {
      // The selector acts for the pane beneath any overlay, where the confirmation and the prompt
      // take the pane they were given.
      auto target = get_active_pane_no_overlay();
      if (tab && target) {
        start_tab_overlay(*tab, [args = *a.get<config::InputSelector>(), id = mux_window_id_,
                                 pane_id = target->pane_id()](mux::VantileTerminal& t) {
          return overlay::run_input_selector(t, args, id, pane_id);
        });
      }
      return AssignmentOutcome::Handled;
    }
    case Kind::ShowDebugOverlay:
      if (tab) {
        overlay::DebugOverlayArgs args{mux_window_id_, frame_.gpu_info.empty() ? "Unknown" : frame_.gpu_info,
                                       connection_name_};
        start_tab_overlay(*tab, [args = std::move(args)](mux::VantileTerminal& t) {
          return overlay::run_debug_overlay(t, args);
        });
      }
      return AssignmentOutcome::Handled;
    case Kind::ShowLauncher:
    case Kind::ShowTabNavigator:
    case Kind::ShowLauncherArgs: {
      if (!tab || !window_) return AssignmentOutcome::Handled;
      overlay::LauncherArgs args;
      args.alphabet = config_->launcher_alphabet;
      args.pane_id = pane->pane_id();
      // The domain comes from the tab's own active pane, while the id above is that of the pane
      // passed in; the two can differ when an overlay has the keys.
      if (auto active = tab->get_active_pane()) args.domain_id_of_current_pane = active->domain_id();
      if (a.kind() == Kind::ShowLauncher) {
        using F = config::LauncherFlags;
        args.flags = F::LAUNCH_MENU_ITEMS | F::DOMAINS | F::KEY_ASSIGNMENTS | F::WORKSPACES | F::COMMANDS;
      } else if (a.kind() == Kind::ShowTabNavigator) {
        args.title = "Tab Navigator";
        args.flags = config::LauncherFlags::TABS;
        if (auto window = mux->get_window(mux_window_id_)) {
          // The navigator opens with the active tab selected; if the window is not found, the
          // default selection stays.
          args.initial_selection = (*window)->get_active_idx();
        }
      } else {
        const auto* given = a.get<config::LauncherActionArgs>();
        // The flags are taken as given, but each text replaces its default only when set; an
        // alphabet left out stays the configured one from above.
        args.flags = given->flags;
        if (given->title) args.title = *given->title;
        if (given->help_text) args.help_text = *given->help_text;
        if (given->fuzzy_help_text) args.fuzzy_help_text = *given->fuzzy_help_text;
        if (given->alphabet) args.alphabet = *given->alphabet;
      }
      // The lambda captures nothing and takes everything as parameters by value: the coroutine's
      // frame keeps parameters across a suspension, while captures would die with the temporary
      // lambda at the end of this statement.
      executor::spawn([](overlay::LauncherArgs args, mux::WindowId window_id, mux::TabId tab_id,
                         window::NativeWindow window) -> executor::Task<void> {
        overlay::LauncherArgs gathered = co_await overlay::gather_launcher_args(std::move(args), window_id);
        // Gathering may suspend, so the overlay is started from work posted to the window, which
        // is handed the live TermWindow. The tab is looked up again by id; if it was closed
        // meanwhile, no launcher appears.
        window.notify(own_work([gathered = std::move(gathered), tab_id, window](TermWindow& w) {
          auto mux = mux::Mux::try_get();
          auto tab = mux ? mux->get_tab(tab_id) : nullptr;
          if (!tab) return;
          w.start_tab_overlay(*tab, [gathered, window](mux::VantileTerminal& t) {
            return overlay::show_launcher(t, gathered, window);
          });
        }));
      }(std::move(args), mux_window_id_, tab->tab_id(), *window_))
          .detach();
      return AssignmentOutcome::Handled;
    }
    // This and the next two cases set a modal instead of an overlay: they need a window but no
    // tab, and the overlay cancels above do not touch them.
    case Kind::PaneSelect:
      if (window_) {
        set_modal(std::make_shared<pane_select::PaneSelector>(
            *window_, mux_window_id_, *a.get<config::PaneSelectArguments>(), *config_));
      }
      return AssignmentOutcome::Handled;
    case Kind::CharSelect:
      if (window_) {
        set_modal(std::make_shared<char_select::CharSelector>(*window_, *a.get<config::CharSelectArguments>(),
                                                               *config_));
      }
      return AssignmentOutcome::Handled;
    case Kind::ActivateCommandPalette:
      if (window_) {
        // Copy mode shows in the type of the pane passed in, which is then the covering pane. A
        // null pane is allowed here: it gives false, and no pane id for the commands.
        const bool in_copy_mode = dynamic_cast<const copy_mode::CopyOverlayPane*>(pane.get()) != nullptr;
        auto commands = command_palette::gather_palette_commands(
            *config_, mux_window_id_, pane ? std::optional(pane->pane_id()) : std::nullopt, in_copy_mode);
        set_modal(std::make_shared<command_palette::CommandPalette>(*window_, std::move(commands), *config_));
      }
      return AssignmentOutcome::Handled;
    default:
      return AssignmentOutcome::Unhandled;
  }
}

}  // namespace gui::term_window
