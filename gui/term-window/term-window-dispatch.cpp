// The switch over the window layer's events. Keys and mouse events go to
// the window's input (term-window-input.cpp), which hands the events over
// UI items back to the window (tab-bar-clicks.cpp, ui-item-mouse.cpp); dropped file names and links
// are typed quoted; appearance changes and dragged files change nothing yet.

#include <fmt/format.h>

#include "config/types/dropped-file-quoting.h"
#include "gui/lifecycle/appearance-reload.h"
#include "gui/term-window/log-targets.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace gui::term_window {

namespace ev = window::event;

errors::Result<bool> TermWindow::dispatch_window_event(window::WindowEvent event,
                                                       const window::NativeWindow& window) {
  if (logging::enabled(logging::Level::Debug, kTermWindowLogTarget)) {
    logging::debug(kTermWindowLogTarget, "{}", window::event_debug_text(event));
  }
  if (std::get_if<ev::CloseRequested>(&event)) {
    close_requested();
  } else if (std::get_if<ev::Destroyed>(&event)) {
    reset_pane_and_tab_state();
    return false;
  } else if (auto* resized = std::get_if<ev::Resized>(&event)) {
    resize(resized->dimensions, resized->window_state, resized->live_resizing);
  } else if (std::get_if<ev::SetInnerSizeCompleted>(&event)) {
    size_request_completed();
  } else if (const auto* repaint = std::get_if<ev::NeedRepaint>(&event)) {
    // What the window showed is gone: the next frame goes out whole.
    if (repaint->exposed && frame_.state) frame_.state->frame_damage().forget();
    if (resizes_.pending > 0) {
      if (!resizes_.deadline || std::chrono::steady_clock::now() < *resizes_.deadline) {
        resizes_.is_repaint_pending = true;
        return true;
      }
      // Never confirmed: count it as done and paint.
      logging::debug(kResizeLogTarget, "a size request was not confirmed in time");
      resizes_.expire();
      drain_scale_changes();
    }
    return paint_opengl();
  } else if (auto* focus = std::get_if<ev::FocusChanged>(&event)) {
    focus_changed(focus->focused);
  } else if (auto* dead_key = std::get_if<ev::AdviseDeadKeyStatus>(&event)) {
    // What is typed stays out of the log unless key events are to be logged.
    const auto& composing = dead_key->status.composing;
    if (config_->debug_key_events) {
      logging::info(kTermWindowLogTarget, "DeadKeyStatus now: {}",
                    composing ? fmt::format("Composing({:?})", *composing) : std::string("None"));
    } else {
      logging::trace(kTermWindowLogTarget, "DeadKeyStatus now: {}",
                     composing ? "Composing(<redacted>)" : "None");
    }
    input_.composition = std::move(dead_key->status.composing);
    // The cursor shows the text being composed.
    update_title();
    invalidate();
  } else if (auto* status = std::get_if<ev::AdviseModifiersLedStatus>(&event)) {
    // A lock key changes the LEDs without a key event of its own reaching here.
    input_.key_input.modifiers_and_leds = std::pair{status->modifiers, status->leds};
    update_title();
    invalidate();
  } else if (auto* raw = std::get_if<input_types::RawKeyEvent>(&event)) {
    raw_key_event(*raw);
  } else if (auto* key = std::get_if<input_types::KeyEvent>(&event)) {
    key_event(*key);
  } else if (auto* mouse = std::get_if<window::MouseEvent>(&event)) {
    mouse_event(*mouse);
  } else if (std::get_if<ev::MouseLeave>(&event)) {
    tab_bar_mouse_left();
    input_.mouse_input.current_mouse_event.reset();
    update_title();
    set_mouse_cursor(window::MouseCursor::Default);
    invalidate();
  } else if (auto* perform = std::get_if<ev::PerformKeyAssignment>(&event)) {
    const auto* assignment =
        perform->assignment ? std::any_cast<config::KeyAssignment>(perform->assignment.get()) : nullptr;
    if (assignment == nullptr) return true;
    if (auto pane = get_active_pane_or_overlay()) {
      auto done = perform_key_assignment(pane, *assignment);
      if (!done) return std::unexpected(std::move(done.error()));
    }
  } else if (auto* notification = std::get_if<ev::Notification>(&event)) {
    if (!notification->payload) return true;
    if (auto* notif = std::any_cast<TermWindowNotif>(notification->payload.get())) {
      auto result = dispatch_notif(std::move(*notif), window);
      if (!result) return std::unexpected(std::move(result.error()).add_context("dispatch_notif"));
    }
  } else if (auto* appearance = std::get_if<ev::AppearanceChanged>(&event)) {
    lifecycle::reload_for_appearance(appearance->appearance);
  } else if (auto* files = std::get_if<ev::DroppedFile>(&event)) {
    return drop_names(files->paths);
  } else if (auto* urls = std::get_if<ev::DroppedUrl>(&event)) {
    return drop_names(urls->urls);
  } else if (auto* dropped = std::get_if<ev::DroppedString>(&event)) {
    if (auto pane = get_active_pane_or_overlay()) {
      if (auto sent = pane->send_paste(dropped->text); !sent) return std::unexpected(sent.error());
    }
  }
  return true;
}

errors::Result<bool> TermWindow::drop_names(const std::vector<std::string>& names) {
  auto pane = get_active_pane_or_overlay();
  if (!pane) return true;
  // Quoted, so that a name holding `;`, `$( )` or a newline stays one word.
  std::string text;
  for (const std::string& name : names) {
    text += config::quote_path(config_->quote_dropped_files, name);
    text += ' ';
  }
  if (auto sent = pane->send_paste(text); !sent) return std::unexpected(sent.error());
  return true;
}

void TermWindow::focus_changed(bool focused) {
  logging::trace(kTermWindowLogTarget, "Setting focus to {}", focused);
  const auto now = std::chrono::steady_clock::now();
  focus_.changed(focused, now);
  if (!focused) {
    input_.mouse_input.focus_lost();
    views_.forget_mouse_positions();
  }
  ++frame_.quad_generation;
  // The fancy bar takes the title bar's colours of the focus state.
  tab_bar_.drop_fancy();
  // The cursor shows at once, whatever phase its blink was in.
  animations_.cursor_changed_at = now;
  invalidate();
  if (auto pane = get_active_pane_or_overlay()) pane->focus_changed(focused);
  // Titles and status handlers may show the focus.
  update_title();
  schedule_window_event("window-focus-changed", std::nullopt);
}

std::shared_ptr<mux::Pane> TermWindow::get_active_pane_or_overlay() {
  auto mux = mux::Mux::try_get();
  if (!mux) return nullptr;
  auto tab = mux->get_active_tab_for_window(mux_window_id_);
  if (!tab) return nullptr;
  if (const TabState* state = views_.find_tab(tab->tab_id()); state && state->overlay) {
    return state->overlay->pane;
  }
  auto pane = tab->get_active_pane();
  if (!pane) return nullptr;
  if (const PaneState* state = views_.find_pane(pane->pane_id()); state && state->overlay) {
    return state->overlay->pane;
  }
  return pane;
}

void TermWindow::schedule_window_event(const std::string& name, std::optional<mux::PaneId> pane) {
  const bool can_emit = window_.has_value() && get_active_pane_or_overlay() != nullptr;
  events_.schedule(name, pane, can_emit);
}

void TermWindow::invalidate() const {
  if (window_) window_->invalidate();
}

}  // namespace gui::term_window
