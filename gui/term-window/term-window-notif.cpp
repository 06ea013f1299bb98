// What the window does with the notifications posted to it, among them the
// multiplexer's: output of a pane the window shows repaints it, output of a
// pane in another tab, under an overlay or in another window does not.

#include <algorithm>

#include "gui/lua-gui/gui-win.h"
#include "gui/term-window/log-targets.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"
#include "metrics/recorder.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/term-pane/vantile-terminal-pane.h"
#include "mux/tmux/mirrored-tab.h"
#include "window/common/awaited-wake.h"
#include "window/common/connection.h"

namespace gui::term_window {

namespace {
using N = TermWindowNotif;

// A tab of in-process terminals only: a connection window's (the notice of
// a lost server, a prompt). It holds no program whose rows a smaller size
// would cut, and its size is only the one its maker guessed.
bool is_connection_tab(mux::Tab& tab) {
  const auto panes = tab.iter_panes_ignoring_zoom();
  return !panes.empty() && std::all_of(panes.begin(), panes.end(), [](const mux::PositionedPane& p) {
    return dynamic_cast<const mux::VantileTerminalPane*>(p.pane.get()) != nullptr;
  });
}

}  // namespace

errors::Result<void> TermWindow::dispatch_notif(TermWindowNotif notif,
                                                const window::NativeWindow& window) {
  return std::visit(
      [&](auto& n) -> errors::Result<void> {
        using T = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<T, N::InvalidateShapeCache>) {
          frame_.drop_shapes();
          tab_bar_.drop_fancy();
          invalidate();
        } else if constexpr (std::is_same_v<T, N::SetLeftStatus>) {
          if (titles_.set_left_status(std::move(n.text))) {
            update_title_impl();
            invalidate();
          }
        } else if constexpr (std::is_same_v<T, N::SetRightStatus>) {
          if (titles_.set_right_status(std::move(n.text))) {
            update_title_impl();
            invalidate();
          }
        } else if constexpr (std::is_same_v<T, N::GetDimensions>) {
          if (n.reply) n.reply->result(std::make_pair(geometry_.dimensions, window_state_));
        } else if constexpr (std::is_same_v<T, N::FinishWindowEvent>) {
          events_.finish(n.name, n.run_queued);
        } else if constexpr (std::is_same_v<T, N::MuxNotification>) {
          return handle_mux_notification(n.notification, window);
        } else if constexpr (std::is_same_v<T, N::EmitStatusUpdate>) {
          schedule_window_event("update-right-status", std::nullopt);
          schedule_window_event("update-status", std::nullopt);
          // The next round is due one interval on, whether or not
          // anything else updates the window meanwhile.
          schedule_next_status_update();
        } else if constexpr (std::is_same_v<T, N::Apply>) {
          if (n.body) n.body(*this);
        } else if constexpr (std::is_same_v<T, N::SetInnerSize>) {
          set_inner_size(n.width, n.height);
        } else if constexpr (std::is_same_v<T, N::SwitchToMuxWindow>) {
          switch_to_mux_window(n.window_id);
        } else if constexpr (std::is_same_v<T, N::FollowTitles>) {
          titles_.watch.fired();
          follow_pane_titles();
        }
        return {};
      },
      notif.value);
}

errors::Result<void> TermWindow::handle_mux_notification(const mux::MuxNotification& notification,
                                                         const window::NativeWindow& window) {
  using M = mux::MuxNotification;
  if (const auto* output = notification.get<M::PaneOutput>()) {
    // A key's answer, as far as the loop's wait for one goes.
    window::AwaitedWake::this_thread().answered();
    // Output that comes from here on is told anew.
    shared_->release_output(output->pane_id);
    handle_pane_output(output->pane_id);
  } else if (const auto* removed = notification.get<M::PaneRemoved>()) {
    // Nothing of a closed pane is needed any more.
    views_.drop_pane(removed->pane_id);
    prompt_rows_.drop_pane(removed->pane_id);
    output_stats_.forget(removed->pane_id);
    update_title_impl();
    window.invalidate();
  } else if (const auto* alert = notification.get<M::Alert>()) {
    if (std::holds_alternative<term::Alert::PaletteChanged>(alert->alert.value)) {
      frame_.drop_shapes();
      window.invalidate();
      handle_pane_output(alert->pane_id);
    } else if (std::holds_alternative<term::Alert::Bell>(alert->alert.value)) {
      auto mux = mux::Mux::try_get();
      auto location = mux ? mux->resolve_pane_id(alert->pane_id) : std::nullopt;
      if (location && location->window_id == mux_window_id_) {
        if (config_->audible_bell == config::AudibleBell::SystemBeep) {
          if (auto connection = window::Connection::get()) connection->beep();
        }
        logging::trace(kTermWindowLogTarget, "Ding! (this is the bell) in pane {}",
                       alert->pane_id);
        schedule_window_event("bell", alert->pane_id);
        views_.pane(alert->pane_id).bell_start = std::chrono::steady_clock::now();
        window.invalidate();
      }
    } else if (std::holds_alternative<term::Alert::CurrentWorkingDirectoryChanged>(alert->alert.value) ||
               std::holds_alternative<term::Alert::IconTitleChanged>(alert->alert.value) ||
               std::holds_alternative<term::Alert::WindowTitleChanged>(alert->alert.value) ||
               std::holds_alternative<term::Alert::TabTitleChanged>(alert->alert.value) ||
               std::holds_alternative<term::Alert::OutputSinceFocusLost>(alert->alert.value) ||
               std::holds_alternative<term::Alert::Progress>(alert->alert.value)) {
      update_title();
    } else if (const auto* var = std::get_if<term::Alert::SetUserVar>(&alert->alert.value)) {
      emit_user_var_changed(alert->pane_id, var->name, var->value);
    }
  } else if (notification.get<M::WindowInvalidated>() || notification.get<M::PaneFocused>() ||
             notification.get<M::TabResized>() || notification.get<M::TabAddedToWindow>()) {
    if (const auto* added = notification.get<M::TabAddedToWindow>()) {
      if (auto fitted = fit_added_tab(added->tab_id); !fitted) return fitted;
    }
    update_title_impl();
    window.invalidate();
  } else if (notification.get<M::TabTitleChanged>() || notification.get<M::WindowTitleChanged>()) {
    update_title_impl();
  }
  return {};
}

errors::Result<void> TermWindow::fit_added_tab(mux::TabId tab_id) {
  auto mux = mux::Mux::try_get();
  auto tab = mux ? mux->get_tab(tab_id) : nullptr;
  if (!tab) return {};
  const mux::TerminalSize size = tab->get_size();
  const mux::TerminalSize& ours = geometry_.terminal_size;
  const std::size_t rows = std::max(size.rows, ours.rows);
  const std::size_t cols = std::max(size.cols, ours.cols);
  // A tab made for a larger window (a server's) keeps its rows and columns:
  // the window grows to hold them, and every tab takes the new size. A
  // connection window's tab takes the window's size: the lost server's
  // notice came at the size of the server's tab, another client's maybe. So
  // does a tmux window's: tmux is told this window's size, as any of its
  // clients sets the session's size from its own.
  if ((rows != ours.rows || cols != ours.cols) && !is_connection_tab(*tab) &&
      !mux::mirrored_tmux_window(*tab)) {
    return set_window_size(rows, cols);
  }
  // Otherwise it has the server's cells, or no dpi: its panes take this
  // window's size, pixels and dpi included.
  if (size.dpi == 0) logging::debug(kTermWindowLogTarget, "fixup dpi in newly added tab");
  tab->resize(ours);
  return {};
}

bool TermWindow::pane_is_visible(mux::PaneId pane) {
  auto mux = mux::Mux::try_get();
  if (!mux) return false;
  auto tab = mux->get_active_tab_for_window(mux_window_id_);
  if (!tab) return false;
  const TabState& state = views_.tab(tab->tab_id());
  if (state.overlay) return state.overlay->pane && state.overlay->pane->pane_id() == pane;
  return tab->contains_pane(pane);
}

void TermWindow::handle_pane_output(mux::PaneId pane) {
  metrics::record_histogram("mux.pane_output_event.rate", 1.0);
  const bool shows = pane_is_visible(pane) && window_;
  output_stats_.count(pane, shows);
  if (shows) window_->invalidate();
  // A program that starts or ends usually prints.
  if (titles_.watch.output_due(lifecycle::TitleWatch::Clock::now())) follow_pane_titles();
}

void TermWindow::switch_to_mux_window(mux::WindowId id) {
  mux_window_id_ = id;
  shared_->set_window_id(id);
  if (window_) lua_gui::remember_gui_window(id, *window_);
  reset_pane_and_tab_state();
  // A link of the other window's panes is not under the pointer any more.
  input_.current_highlight.reset();
  std::vector<std::shared_ptr<mux::Tab>> tabs;
  if (auto mux = mux::Mux::try_get()) {
    if (auto window = mux->get_window(id)) tabs = (*window)->tabs();
  }
  for (const auto& tab : tabs) tab->resize(geometry_.terminal_size);
  if (window_) window_->notify(TermWindowNotif{TermWindowNotif::EmitStatusUpdate{}});
  invalidate();
}

void TermWindow::reset_pane_and_tab_state() {
  // Overlays end with their records: dropping an overlay's pane is its cancel.
  views_.clear();
}

}  // namespace gui::term_window
