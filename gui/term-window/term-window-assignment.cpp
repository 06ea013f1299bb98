// Carrying out a key assignment in the window. An open modal may claim it
// first; then each variant calls the window's own operations or the
// multiplexer; the overlays and the pane selector start in
// term-window-overlays.cpp. Variants whose subsystem is not built yet (the
// command palette and the character selector) fail with an error that names
// what is missing; none of them pretends to work.

#include <fmt/format.h>

#include "config/state/config-state.h"
#include "escape-parser/parser/action.h"
#include "executor/schedule/spawn.h"
#include "gui/copy-mode/activate-copy-mode.h"
#include "gui/frontend/gui-front-end.h"
#include "gui/frontend/spawn.h"
#include "gui/keys/normalize-key.h"
#include "gui/lua-gui/toast.h"
#include "gui/quick-select/start-quick-select.h"
#include "gui/term-window/log-targets.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"
#include "lua-api/spawn-funcs/open-url.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/term-config/term-config.h"
#include "mux/tmux/tab-close.h"
#include "window/common/connection.h"
#include "window/common/window-ops.h"

namespace gui::term_window {

namespace {

using Kind = config::KeyAssignment::Kind;
using input::AssignmentOutcome;
using input::AssignmentResult;

// Why a tab or pane is asked whether it may close without a prompt.
constexpr mux::CloseReason kCloseTab = 0;
constexpr mux::CloseReason kClosePane = 1;

// The plain success, for variants that have no error to pass on.
AssignmentResult handled() { return AssignmentOutcome::Handled; }

// Passes an operation's error on to the caller and turns its empty success into Handled, so that a
// failed tab switch or pane write becomes the assignment's own error.
AssignmentResult handled(errors::Result<void> result) {
  if (!result) return std::unexpected(std::move(result.error()));
  return AssignmentOutcome::Handled;
}

// A variant whose subsystem is not built yet.
AssignmentResult missing(const config::KeyAssignment& assignment, std::string_view what) {
  // Logged as well as returned, so the log names the assignment whatever the caller does with the
  // error.
  logging::error(kTermWindowLogTarget, "{}: {} is not available yet", assignment.name(), what);
  return errors::failf("{}: {} is not available yet", assignment.name(), what);
}

// Any source other than the primary selection reads the ordinary clipboard.
window::Clipboard clipboard_of(config::ClipboardPasteSource source) {
  return source == config::ClipboardPasteSource::PrimarySelection
             ? window::Clipboard::PrimarySelection
             : window::Clipboard::Clipboard;
}

// The clipboard's text, pasted into the pane once it arrives; a pane gone
// by then gets nothing.
executor::Task<void> paste_later(executor::PromiseFuture<std::string> text,
                                 std::weak_ptr<mux::Pane> target) {
  // Both parameters are taken by value and so live in the coroutine's frame; references could
  // dangle, because the caller goes on before the text arrives.
  auto got = co_await std::move(text);
  if (!got) {
    logging::error(kTermWindowLogTarget, "while reading the clipboard: {}", got.error().to_string());
    // Nothing reaches the pane: the user is told why, not left guessing.
    if (got.error().root_message() == window::kSelectionTooLarge) {
      // Only the size limit is shown to the user; other read errors end in the log.
      lua_gui::show_toast({"Paste refused", "The clipboard holds more than 128 MiB; nothing was pasted.",
                           std::nullopt, std::nullopt});
    }
    co_return;
  }
  // Locked after the wait, not before it, so a pending paste does not keep a closed pane alive;
  // from here the strong reference holds it through send_paste.
  if (auto pane = target.lock()) {
    if (auto sent = pane->send_paste(*got); !sent) {
      logging::error(kTermWindowLogTarget, "while pasting: {}", sent.error().to_string());
    }
  }
}

// Translates the configuration's split into the multiplexer's request. Any size kind other than
// Cells is taken as a percentage, so percent(50) arrives as Kind::Percent with amount 50.
mux::SplitRequest split_request(mux::SplitDirection direction, bool second, bool top_level,
                                const config::SplitSize& size) {
  mux::SplitRequest request;
  request.direction = direction;
  request.target_is_second = second;
  request.top_level = top_level;
  request.size = size.kind == config::SplitSize::Kind::Cells
                     ? mux::SplitSize::cells(size.amount)
                     : mux::SplitSize{mux::SplitSize::Kind::Percent, size.amount};
  return request;
}

// Converts by number, so both enums must give their directions the same values. Reordering only
// one of them would still compile and send panes the wrong way.
mux::PaneDirection pane_direction(config::PaneDirection d) {
  return static_cast<mux::PaneDirection>(static_cast<std::uint8_t>(d));
}

// Indexed by the enum's value: the names must stay in the order of config::PaneDirection, and a
// direction added there needs its name here.
std::string_view pane_direction_name(config::PaneDirection d) {
  static constexpr std::string_view names[] = {"Up", "Down", "Left", "Right", "Next", "Prev"};
  return names[static_cast<std::size_t>(d)];
}

}  // namespace

// Offers the assignment to the open modal, then to copy mode's overlay on the pane, and runs it on
// the window only when neither takes it. Multiple comes back here for each element, so its
// elements pass through the same chain.
AssignmentResult TermWindow::perform_key_assignment(const std::shared_ptr<mux::Pane>& pane,
                                                    const config::KeyAssignment& assignment) {
  // A new reference, so the modal may close itself while it handles this.
  if (auto modal = modal_) {
    // Asked before the pane is checked, so a modal can take an assignment even when there is no
    // pane.
    if (modal->perform_assignment(assignment)) return AssignmentOutcome::Handled;
  }
  // Not an error: without a pane the assignment counts as not taken. perform_variant dereferences
  // the pane freely and relies on this check.
  if (!pane) return AssignmentOutcome::Unhandled;
  // An empty optional means the overlay left the assignment alone; otherwise its answer is final,
  // whatever the outcome.
  if (auto claimed = copy_mode::offer_to_copy_overlay(*pane, assignment)) return *claimed;
  return perform_variant(pane, assignment);
}

// Runs one variant. Where a case has a payload it dereferences a.get<T>() without a check, so T
// must be the type stored for that kind. Handled may also mean that there was nothing to act on,
// such as no active tab; errors are kept for requests that could not be carried out.
AssignmentResult TermWindow::perform_variant(const std::shared_ptr<mux::Pane>& pane,
                                             const config::KeyAssignment& a) {
  // Can be null. The cases below either test it or first get a tab from active_tab, which yields
  // one only through a live multiplexer.
  auto mux = mux::Mux::try_get();
  // Shared by the tab, window and split variants. It always answers Handled: the request is handed
  // on and its outcome is not awaited here.
  auto spawn = [&](config::SpawnCommand command, frontend::SpawnPlacement placement) {
    frontend::SpawnRequest request;
    request.command = std::move(command);
    request.placement = placement;
    // A new tab or split starts from the size this window's terminal has now.
    request.size = geometry_.terminal_size;
    // A new window starts at the configured size in this window's cells.
    if (placement.kind == frontend::SpawnPlacement::Kind::NewWindow) request.size = new_window_size();
    request.src_window_id = mux_window_id_;
    // The window's own configuration with its Lua overrides, so a new pane starts with the same
    // settings as the panes already here.
    request.term_config = terminal_configuration();
    frontend::spawn_command_detached(std::move(request));
    return handled();
  };
  // Null both without a multiplexer and without an active tab, so callers test one pointer. A
  // non-null tab also proves that mux may be dereferenced.
  auto active_tab = [&]() -> std::shared_ptr<mux::Tab> {
    return mux ? mux->get_active_tab_for_window(mux_window_id_) : nullptr;
  };
  // Pane moves within a tab wait while a tab-wide overlay covers it.
  auto tab_without_overlay = [&]() -> std::shared_ptr<mux::Tab> {
    // Only the tab's own state is consulted: an overlay over a single pane does not block, and a
    // tab with no recorded state passes.
    auto tab = active_tab();
    if (!tab) return nullptr;
    if (const TabState* state = views_.find_tab(tab->tab_id()); state && state->overlay) return nullptr;
    return tab;
  };
  // Handled even without a native window, as there is then nothing to act on.
  auto with_window = [&](auto&& fn) {
    if (window_) fn(*window_);
    return handled();
  };

  switch (a.kind()) {
    case Kind::SpawnTab: {
      config::SpawnCommand command;
      // Only the domain is set; the rest of the command keeps its defaults.
      command.domain = *a.get<config::SpawnTabDomain>();
      return spawn(std::move(command), frontend::SpawnPlacement::new_tab());
    }
    case Kind::SpawnWindow:
      return spawn(config::SpawnCommand{}, frontend::SpawnPlacement::new_window());
    case Kind::ToggleFullScreen:
      return with_window([](const window::NativeWindow& w) { w.toggle_fullscreen(); });
    case Kind::ToggleAlwaysOnTop:
    case Kind::ToggleAlwaysOnBottom:
    case Kind::SetWindowLevel:
      // Window levels have no effect on X11 and Wayland.
      return handled();
    case Kind::CopyTo:
      // Copy mode's selection when it is open, else the window's; also when
      // nothing is selected: the clipboard then holds empty text.
      copy_to_clipboard(*a.get<config::ClipboardCopyDestination>(),
                        copy_mode::copy_overlay_selection_text(*pane).value_or(selection_text(*pane)));
      return handled();
    case Kind::CopyTextTo: {
      const auto* args = a.get<config::CopyTextTo>();
      copy_to_clipboard(args->destination, args->text);
      return handled();
    }
    case Kind::PasteFrom:
      if (window_) {
        // Detached, so handling the key does not wait for whichever program owns the clipboard.
        // The pane is converted to a weak reference in the call.
        executor::spawn(paste_later(
                            window_->get_clipboard(clipboard_of(*a.get<config::ClipboardPasteSource>())),
                            pane))
            .detach();
      }
      // At once, before the text arrives.
      if (config_->scroll_to_bottom_on_input) scroll_to_bottom(*pane);
      return handled();
    case Kind::ActivateTabRelative:
      // The flag decides whether a step past the first or last tab wraps around; the NoWrap
      // variant passes false.
      return handled(activate_tab_relative(*a.get<std::int64_t>(), true));
    case Kind::ActivateTabRelativeNoWrap:
      return handled(activate_tab_relative(*a.get<std::int64_t>(), false));
    case Kind::IncreaseFontSize:
      increase_font_size();
      return handled();
    case Kind::DecreaseFontSize:
      decrease_font_size();
      return handled();
    case Kind::ResetFontSize:
      reset_font_size();
      return handled();
    case Kind::ResetFontAndWindowSize:
      return handled(reset_font_and_window_size());
    case Kind::ActivateTab:
      return handled(activate_tab(*a.get<std::int64_t>()));
    case Kind::ActivateLastTab:
      return handled(activate_last_tab());
    case Kind::SendString:
      // Through the pane's ordered input: never ahead of keys queued before.
      return handled(pane->write_input(*a.get<std::string>()));
    case Kind::SendKey: {
      const auto* key = a.get<config::KeyNoAction>();
      // The bound key is resolved by the configured key map preference first and normalized after
      // that, including the configured swap of Backspace and Delete.
      const config::KeyPress press = config::binding_key_press(*key, config_->key_map_preference);
      auto code = keys::normalize_key_code(press.first, config_->swap_backspace_and_delete);
      // A key with no terminal form, or one that types composed text, sends nothing.
      if (!code || code->is(input_types::KeyCode::Kind::Composed)) return handled();
      return handled(pane->key_down(*code, key->mods));
    }
    case Kind::Nop:
    case Kind::DisableDefaultAssignment:
      return handled();
    case Kind::Hide:
      return with_window([](const window::NativeWindow& w) { w.hide(); });
    case Kind::Show:
      return with_window([](const window::NativeWindow& w) { w.show(); });
    case Kind::CloseCurrentTab: {
      auto tab = active_tab();
      if (!tab) return handled();
      // Closes at once when the assignment asks for no confirmation or the tab needs none;
      // otherwise the question is left to the overlay. With confirm false the tab is not even
      // asked.
      if (!a.get<config::CloseCurrentTab>()->confirm ||
          !mux::tab_close_needs_asking(*tab, kCloseTab)) {
        mux::close_tab(*mux, tab->tab_id());
        return handled();
      }
      return perform_overlay_assignment(pane, a);
    }
    case Kind::ReloadConfiguration:
      // Reloads the configuration of the whole process. This window rebuilds from it separately,
      // when config_may_have_changed finds a new generation.
      config::state::reload();
      return handled();
    case Kind::MoveTabRelative:
      return handled(move_tab_relative(*a.get<std::int64_t>()));
    case Kind::MoveTab:
      return handled(move_tab(static_cast<std::size_t>(*a.get<std::uint64_t>())));
    case Kind::ScrollByPage:
      scroll_by_page(*pane, a.get<dynamic_value::NotNan>()->value());
      return handled();
    case Kind::ScrollByLine:
      scroll_by_line(*pane, *a.get<std::int64_t>());
      return handled();
    case Kind::ScrollByCurrentEventWheelDelta: {
      const auto& event = input_.mouse_input.current_mouse_event;
      // Only a vertical wheel event has steps to use; with any other event, or none, nothing
      // scrolls. The sign turns between steps and lines, so 3 steps scroll by -3 lines. The value
      // is widened to 64 bits before it is negated.
      if (event && event->kind.type == window::MouseEventKind::Type::VertWheel) {
        scroll_by_line(*pane, -std::int64_t{event->kind.steps});
      }
      return handled();
    }
    case Kind::ScrollToPrompt:
      scroll_to_prompt(*pane, *a.get<std::int64_t>());
      return handled();
    case Kind::ScrollToTop: {
      const auto dims = pane->get_dimensions();
      // Puts the viewport on the oldest row still held, and redraws only when that changed it.
      if (views_.set_viewport(pane->pane_id(), dims.scrollback_top, dims)) invalidate();
      return handled();
    }
    case Kind::ScrollToBottom:
      scroll_to_bottom(*pane);
      return handled();
    case Kind::ShowTabNavigator:
    case Kind::ShowLauncher:
    case Kind::ShowLauncherArgs:
    case Kind::ShowDebugOverlay:
      return perform_overlay_assignment(pane, a);
    case Kind::HideApplication:
      // Nothing to hide on X11 and Wayland.
      return handled();
    case Kind::QuitApplication:
      logging::info(kTermWindowLogTarget, "QuitApplication over here (window)");
      // NeverPrompt ends the message loop and with it the application, not just this window.
      if (config_->window_close_confirmation == config::WindowCloseConfirmation::NeverPrompt) {
        if (auto connection = window::Connection::get()) connection->terminate_message_loop();
        return handled();
      }
      // Every other setting goes through an overlay, so a missing tab is reported as an error
      // instead of quitting unasked.
      if (!active_tab()) return errors::fail("no active tab!?");
      return perform_overlay_assignment(pane, a);
    case Kind::SpawnCommandInNewTab:
      return spawn(*a.get<config::SpawnCommand>(), frontend::SpawnPlacement::new_tab());
    case Kind::SpawnCommandInNewWindow:
      return spawn(*a.get<config::SpawnCommand>(), frontend::SpawnPlacement::new_window());
    case Kind::SplitHorizontal:
    case Kind::SplitVertical: {
      // The two kinds differ only in direction. Both put the new pane second, give it 50 percent
      // and do not split at the top level; SplitPane is the variant that lets the user choose
      // these.
      const bool horizontal = a.kind() == Kind::SplitHorizontal;
      logging::trace(kTermWindowLogTarget, "{} {}", a.name(), *a.get<config::SpawnCommand>());
      return spawn(*a.get<config::SpawnCommand>(),
                   frontend::SpawnPlacement::split_pane(split_request(
                       horizontal ? mux::SplitDirection::Horizontal : mux::SplitDirection::Vertical,
                       true, false, config::SplitSize::percent(50))));
    }
    case Kind::ClearScrollback:
      // Matched by name rather than by number: any mode other than ScrollbackOnly clears the
      // viewport too.
      pane->erase_scrollback(*a.get<config::ScrollbackEraseMode>() ==
                                     config::ScrollbackEraseMode::ScrollbackOnly
                                 ? mux::ScrollbackEraseMode::ScrollbackOnly
                                 : mux::ScrollbackEraseMode::ScrollbackAndViewport);
      invalidate();
      return handled();
    case Kind::Search:
    case Kind::ActivateCopyMode:
      return copy_mode::activate_copy_mode(*this, *this, pane, a);
    case Kind::SelectTextAtMouseCursor:
      select_text_at_mouse_cursor(*a.get<config::SelectionMode>(), *pane);
      return handled();
    case Kind::ExtendSelectionToMouseCursor:
      extend_selection_at_mouse_cursor(*a.get<config::SelectionMode>(), *pane);
      return handled();
    case Kind::ClearSelection:
      clear_selection(*pane);
      return handled();
    case Kind::CompleteSelection:
      complete_selection(*pane, *a.get<config::ClipboardCopyDestination>());
      return handled();
    case Kind::CompleteSelectionOrOpenLinkAtMouseCursor:
      // A true result ends the assignment here, and the link under the pointer is opened only
      // after false. That lets one mouse binding serve both selecting and clicking.
      if (complete_selection(*pane, *a.get<config::ClipboardCopyDestination>())) return handled();
      open_link_at_mouse_cursor(*pane);
      return handled();
    case Kind::OpenLinkAtMouseCursor:
      open_link_at_mouse_cursor(*pane);
      return handled();
    case Kind::StartWindowDrag:
      // Nothing moves yet: the current mouse event is only kept as the drag's starting point.
      input_.mouse_input.window_drag_position = input_.mouse_input.current_mouse_event;
      return handled();
    case Kind::AdjustPaneSize:
      // While an overlay covers the tab the change is dropped, not kept for later, and the key
      // still counts as handled.
      if (auto tab = tab_without_overlay()) {
        const auto* adjust = a.get<config::PaneSizeAdjustment>();
        tab->adjust_pane_size(pane_direction(adjust->direction),
                              static_cast<std::size_t>(adjust->amount));
      }
      return handled();
    case Kind::ActivatePaneDirection:
      if (auto tab = tab_without_overlay()) {
        tab->activate_pane_direction(pane_direction(*a.get<config::PaneDirection>()));
      }
      return handled();
    case Kind::ActivatePaneByIndex:
      if (auto tab = tab_without_overlay()) {
        const auto index = static_cast<std::size_t>(*a.get<std::uint64_t>());
        // set_active_idx is called only with an index found among the tab's panes. With panes 0, 1
        // and 2, index 5 matches none and changes nothing.
        for (const auto& p : tab->iter_panes()) {
          if (p.index == index) {
            tab->set_active_idx(index);
            break;
          }
        }
      }
      return handled();
    case Kind::TogglePaneZoomState:
      // Zooming uses active_tab, so unlike the pane moves above it also works while an overlay
      // covers the tab.
      if (auto tab = active_tab()) tab->toggle_zoom();
      return handled();
    case Kind::SetPaneZoomState:
      if (auto tab = active_tab()) tab->set_zoomed(*a.get<bool>());
      return handled();
    case Kind::CloseCurrentPane: {
      auto tab = active_tab();
      // The tab's active pane is the one closed, which need not be the pane this call was given.
      auto target = tab ? tab->get_active_pane() : nullptr;
      if (!target) return handled();
      if (!a.get<config::CloseCurrentPane>()->confirm ||
          target->can_close_without_prompting(kClosePane)) {
        mux->remove_pane(target->pane_id());
        return handled();
      }
      return perform_overlay_assignment(pane, a);
    }
    case Kind::EmitEvent:
      schedule_window_event(*a.get<std::string>(), std::nullopt);
      return handled();
    case Kind::QuickSelect:
    case Kind::QuickSelectArgs:
      return quick_select::start_quick_select(*this, a);
    case Kind::Multiple:
      // Elements run in order and the first error ends the list: if the second of three fails, the
      // first stays done and the third never runs. Unhandled is not an error, so the list goes on
      // after it.
      for (const auto& element : *a.get<std::vector<config::KeyAssignment>>()) {
        if (auto done = perform_key_assignment(pane, element); !done) return done;
      }
      return handled();
    case Kind::SwitchToWorkspace: {
      const auto* args = a.get<config::SwitchToWorkspace>();
      if (!mux) return handled();
      // Without a name in the assignment a generated one is used. value_or evaluates its argument
      // first, so the generator runs even when a name is given.
      const std::string name = args->name.value_or(mux->generate_workspace_name());
      auto front = frontend::try_front_end();
      if (!front) return missing(a, "the GUI front end");
      // A workspace with at least one window is simply switched to; one without any needs a
      // program spawned in it first.
      if (!mux->iter_windows_in_workspace(name).empty()) {
        front->switch_workspace(name);
        return handled();
      }
      spawn_in_new_workspace(name, args->spawn.value_or(config::SpawnCommand{}));
      return handled();
    }
    case Kind::SwitchWorkspaceRelative: {
      if (!mux) return handled();
      auto front = frontend::try_front_end();
      if (!front) return missing(a, "the GUI front end");
      const auto names = mux->iter_workspaces();
      // Also keeps the count below from being zero, which the remainder could not take.
      if (names.empty()) return handled();
      const std::string active = mux->active_workspace();
      // Stays 0 when the active workspace is not in the list, so the step then counts from the
      // first name.
      std::int64_t position = 0;
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == active) position = static_cast<std::int64_t>(i);
      }
      const auto count = static_cast<std::int64_t>(names.size());
      std::int64_t target = position + *a.get<std::int64_t>();
      // Wraps at both ends. With 3 workspaces, a step of -1 from position 0 gives -1, then 2; a
      // step of 1 from position 2 gives 3, and 3 % 3 is 0.
      if (target < 0) target += count;
      front->switch_workspace(
          names[static_cast<std::uint64_t>(target) % static_cast<std::uint64_t>(count)]);
      return handled();
    }
    case Kind::ActivateKeyTable: {
      const auto* args = a.get<config::ActivateKeyTable>();
      // Checked before the stack is touched, so an unknown name leaves the active key tables as
      // they were.
      if (!input_.bindings || !input_.bindings->has_key_table(args->name)) {
        return errors::failf("ActivateKeyTable: no key_table named {}", args->name);
      }
      input_.key_input.key_tables.activate(*args, std::chrono::steady_clock::now());
      // The title is refreshed after the stack has changed, here and in the pop and clear cases
      // below.
      update_title();
      return handled();
    }
    case Kind::PopKeyTable:
      input_.key_input.key_tables.pop();
      update_title();
      return handled();
    case Kind::ClearKeyTableStack:
      input_.key_input.key_tables.clear();
      update_title();
      return handled();
    case Kind::DetachDomain: {
      if (!mux) return handled();
      auto domain = mux->resolve_spawn_tab_domain(pane->pane_id(), *a.get<config::SpawnTabDomain>());
      // A domain that cannot be resolved ends the assignment with its own error; otherwise the
      // result of detach decides.
      if (!domain) return std::unexpected(std::move(domain.error()));
      return handled((*domain)->detach());
    }
    case Kind::AttachDomain:
      attach_domain_from_window(*a.get<std::string>());
      return handled();
    case Kind::CopyMode:
      // Copy mode's own overlay consumes these while it is active.
      return handled();
    case Kind::RotatePanes:
      if (auto tab = active_tab()) {
        if (*a.get<config::RotationDirection>() == config::RotationDirection::Clockwise) {
          tab->rotate_clockwise();
        } else {
          tab->rotate_counter_clockwise();
        }
      }
      return handled();
    case Kind::SplitPane: {
      const auto* args = a.get<config::SplitPane>();
      logging::trace(kTermWindowLogTarget, "SplitPane {}", a);
      using D = config::PaneDirection;
      // The starting values are those of Right, and the other sides change only what differs: Left
      // puts the new pane first, Down splits vertically, Up does both.
      mux::SplitDirection direction = mux::SplitDirection::Horizontal;
      bool second = true;
      switch (args->direction) {
        case D::Up:
          direction = mux::SplitDirection::Vertical;
          second = false;
          break;
        case D::Down:
          direction = mux::SplitDirection::Vertical;
          break;
        case D::Left:
          second = false;
          break;
        case D::Right:
          break;
        case D::Next:
        case D::Prev:
          // Next and Prev name a place in the pane order, not a side to split towards. The mistake
          // is logged, no pane is made and the key still counts as handled.
          logging::error(kTermWindowLogTarget, "Invalid direction {} for SplitPane",
                         pane_direction_name(args->direction));
          return handled();
      }
      return spawn(args->command, frontend::SpawnPlacement::split_pane(split_request(
                                      direction, second, args->top_level, args->size)));
    }
    case Kind::PaneSelect:
      return perform_overlay_assignment(pane, a);
    case Kind::CharSelect:
      return perform_overlay_assignment(pane, a);
    case Kind::ResetTerminal:
      // The reset goes in as an escape action, so the terminal carries it out as it would one
      // found in a program's output.
      pane->perform_actions({escape_parser::Action(escape_parser::Esc(escape_parser::EscCode::FullReset))});
      return handled();
    case Kind::OpenUri:
      lua_api::spawn_funcs::open_url(*a.get<std::string>());
      return handled();
    case Kind::ActivateCommandPalette:
      return perform_overlay_assignment(pane, a);
    case Kind::ActivateWindow:
    case Kind::ActivateWindowRelative:
    case Kind::ActivateWindowRelativeNoWrap: {
      auto front = frontend::try_front_end();
      if (!front) return missing(a, "the GUI front end");
      const auto windows = front->gui_windows();
      if (a.kind() == Kind::ActivateWindow) {
        const auto index = static_cast<std::size_t>(*a.get<std::uint64_t>());
        // Counts from 0 in the front end's window order; an index past the end is ignored, such as
        // 2 with two windows.
        if (index < windows.size()) windows[index].first.focus();
        return handled();
      }
      // This window's place in the list, found by comparing native windows. Without a native
      // window nothing matches and the error below follows.
      std::optional<std::size_t> mine;
      for (std::size_t i = 0; i < windows.size(); ++i) {
        if (window_ && windows[i].first == *window_) mine = i;
      }
      if (!mine) return errors::fail("I'm not in the window list!?");
      const auto count = static_cast<std::int64_t>(windows.size());
      std::int64_t target = static_cast<std::int64_t>(*mine) + *a.get<std::int64_t>();
      if (a.kind() == Kind::ActivateWindowRelative) {
        // Wraps around: with 3 windows, a step of -1 from window 0 gives 2, and a step of 1 from
        // window 2 gives 3 % 3, which is 0.
        if (target < 0) target += count;
        target = static_cast<std::int64_t>(static_cast<std::uint64_t>(target) %
                                           static_cast<std::uint64_t>(count));
      } else {
        // Stops at the ends: with 3 windows, a step of 4 from window 2 gives 6, held to 2. This
        // window is in the list, so count - 1 is at least 0, as clamp needs its bounds in order.
        target = std::clamp<std::int64_t>(target, 0, count - 1);
      }
      windows[static_cast<std::size_t>(target)].first.focus();
      return handled();
    }
    case Kind::PromptInputLine:
    case Kind::InputSelector:
    case Kind::Confirmation:
      return perform_overlay_assignment(pane, a);
  }
  // Each case above returns, so only a kind without a case gets here; it does nothing and counts
  // as handled.
  return handled();
}

}  // namespace gui::term_window
