// Keys and the mouse in the window: each event gets a KeyInput or a
// MouseInput over the window's input state and a narrow view of the window
// (InputView), which is all key and mouse handling reaches of it.

#include "executor/schedule/spawn.h"
#include "gui/painted-modal/painted-modal.h"
#include "gui/term-window/log-targets.h"
#include "gui/term-window/own-work.h"
#include "gui/term-window/term-window.h"
#include "logging/log.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "window/common/awaited-wake.h"
#include "window/common/gui-timers.h"

namespace gui::term_window {

namespace {

using Clock = std::chrono::steady_clock;

// Feeds key and mouse events to the input layer and carries out what that layer asks of the
// window. Each event builds a short-lived InputView and a KeyInput or MouseInput on the stack,
// while everything that must last between events stays in input_, views_ and tab_bar_. Until
// set_bindings has supplied a lookup, keys are dropped and the mouse only updates its position for
// the tab bar. Delayed repaints hold a copy of the native handle and not the TermWindow, and a
// time already past repaints at once.
executor::Task<void> repaint_later(window::NativeWindow window, Clock::time_point at) {
  const auto now = Clock::now();
  if (at > now) co_await window::gui_sleep(at - now);
  window.invalidate();
}

}  // namespace

// One object serves both the key and the mouse interface. It refers to the TermWindow without
// owning it and is made anew for each event, so the input layer must not keep it beyond the call.
class TermWindow::InputView final : public input::KeyInputWindow, public input::MouseInputWindow {
 public:
  explicit InputView(TermWindow& w) : w_(w) {}

  input::AssignmentResult perform_key_assignment(const std::shared_ptr<mux::Pane>& pane,
                                                 const config::KeyAssignment& assignment) override {
    return w_.perform_key_assignment(pane, assignment);
  }
  // The pointer leads into the window's own pane state and is valid only while that overlay stays
  // in place. Null means the pane has none.
  input::KeyTableState* overlay_key_tables(mux::PaneId pane) override {
    PaneState& state = w_.views_.pane(pane);
    return state.overlay ? &state.overlay->key_tables : nullptr;
  }
  bool has_overlay(mux::PaneId pane) override {
    // find_pane may return null, so a pane without recorded state simply counts as uncovered.
    const PaneState* state = w_.views_.find_pane(pane);
    return state != nullptr && state->overlay.has_value();
  }
  std::shared_ptr<input::Modal> modal() override { return w_.modal_; }
  void repaint() override { w_.invalidate(); }
  void update_title() override { w_.update_title(); }
  void scroll_to_bottom(const mux::Pane& pane) override { w_.scroll_to_bottom(pane); }
  // An empty cursor stands for a hidden pointer, here and in set_mouse_cursor.
  void hide_pointer() override {
    w_.set_mouse_cursor(std::nullopt);
  }
  void await_answer() override {
    window::AwaitedWake::this_thread().expect_within(window::AwaitedWake::kAnswerWait);
    // After the key's own handling, before the loop waits for the answer.
    if (w_.window_) w_.window_->notify(own_work([](TermWindow& w) { w.warm_up_paint_pass(); }));
  }
  // The detached task gets its own copy of the native handle, as it outlives this call. Each
  // request starts a separate timer and cancels no earlier one, so two requests lead to two
  // invalidations.
  void repaint_at(input::Instant at) override {
    if (w_.window_) executor::spawn(repaint_later(*w_.window_, at)).detach();
  }
  void modifiers_changed() override {
    // The status bar that shows them is not drawn yet; a repaint is enough.
    w_.invalidate();
  }

  // An overlay takes the place of the pane it covers but keeps that pane's position, so clicks
  // there reach the overlay. Without a multiplexer or an active tab the list is empty.
  std::vector<mux::PositionedPane> positioned_panes() override {
    std::vector<mux::PositionedPane> panes;
    auto mux = mux::Mux::try_get();
    if (!mux) return panes;
    auto tab = mux->get_active_tab_for_window(w_.mux_window_id_);
    if (!tab) return panes;
    panes = tab->iter_panes();
    for (auto& p : panes) {
      // The lookup uses the covered pane's id, so it has to happen before p.pane is replaced.
      if (const PaneState* state = w_.views_.find_pane(p.pane->pane_id()); state && state->overlay) {
        p.pane = state->overlay->pane;
      }
    }
    return panes;
  }
  void activate_pane_index(std::size_t index) override {
    if (auto mux = mux::Mux::try_get()) {
      if (auto tab = mux->get_active_tab_for_window(w_.mux_window_id_)) tab->set_active_idx(index);
    }
  }
  std::optional<input::Instant> focused_since() override { return w_.focus_.since; }
  void set_cursor(std::optional<window::MouseCursor> cursor) override {
    w_.set_mouse_cursor(cursor);
  }
  void set_window_position(window::ScreenPoint point) override {
    if (w_.window_) w_.window_->set_window_position(point);
  }
  // Finds the link under the pointer, makes it the highlighted one and tells whether there is one.
  // The click's row is relative to the top of what is shown: with the top at stable row 1000, row
  // 5 is 1005, and the range asked for is 1005 up to but not including 1006.
  bool hover(const mux::Pane& pane, const input::ClickPosition& at) override {
    const auto dims = pane.get_dimensions();
    // A pane that is not scrolled back has no viewport of its own, and the top of its live screen
    // is used.
    const mux::StableRowIndex top = w_.views_.get_viewport(pane.pane_id()).value_or(dims.physical_top);
    const mux::StableRowIndex row = top + at.row;
    w_.views_.pane(pane.pane_id()).mouse_terminal_coords = std::make_pair(at, row);
    // Implicit links (URLs by the configured rules) are made on demand.
    pane.apply_hyperlinks({row, row + 1}, w_.config_->hyperlink_rules);
    cell::SharedHyperlink link;
    auto [first, lines] = pane.get_lines({row, row + 1});
    // get_lines reports the row it really starts at. If that is another row, the link stays empty,
    // so the wrong line's link is not highlighted.
    if (first == row && !lines.empty()) {
      if (auto cell = lines.front().get_cell(at.column)) link = cell->attrs().hyperlink();
    }
    // An empty link is passed on as well, which ends the highlight when the pointer leaves a link.
    // A repaint follows only if set_highlight returns true.
    if (w_.input_.set_highlight(std::move(link))) w_.invalidate();
    return w_.input_.current_highlight != nullptr;
  }
  window::Dimensions dimensions() override { return w_.geometry_.dimensions; }

  std::optional<ui_items::UIItem> resolve_ui_item(const window::MouseEvent& event) override {
    const ui_items::UIItem* item = w_.tab_bar_.item_at(event.coords.x, event.coords.y);
    // The item is copied out, so the caller's value stays good when the tab bar's items are
    // replaced.
    return item ? std::optional(*item) : std::nullopt;
  }
  // Calls update_title_impl and not update_title, so that moving over the bar does not queue a
  // status update each time.
  void ui_item_changed(const std::optional<ui_items::UIItem>&,
                       const std::optional<ui_items::UIItem>&) override {
    // The tab bar shows the item under the pointer.
    w_.update_title_impl();
    w_.invalidate();
  }
  void mouse_event_ui_item(const ui_items::UIItem& item, const std::shared_ptr<mux::Pane>& pane,
                           const window::MouseEvent& event) override {
    w_.mouse_event_ui_item(item, pane, event);
  }
  std::optional<ui_items::UIItem> drag_ui_item(const ui_items::UIItem& item,
                                               const window::MouseEvent& start,
                                               const input::ClickPosition& at,
                                               const window::MouseEvent& event) override {
    return w_.drag_ui_item(item, start, at, event);
  }

 private:
  TermWindow& w_;
};

void TermWindow::set_bindings(std::shared_ptr<const input::BindingLookup> bindings) {
  input_.bindings = std::move(bindings);
}

// Raw and ordinary key events share input_.key_input, so state left by the one is seen by the
// other. The target is the overlay where there is one, and may be null.
void TermWindow::raw_key_event(const input_types::RawKeyEvent& event) {
  if (!input_.bindings) return;
  InputView view(*this);
  input::KeyInput(input_.key_input, *input_.bindings, input_.key_options, view, frame_.next_frame,
                  Clock::now())
      .raw_key_event(event, get_active_pane_or_overlay());
}

void TermWindow::key_event(const input_types::KeyEvent& event) {
  if (!input_.bindings) return;
  InputView view(*this);
  input::KeyInput(input_.key_input, *input_.bindings, input_.key_options, view, frame_.next_frame,
                  Clock::now())
      .key_event(event, get_active_pane_or_overlay());
}

input::MouseGeometry TermWindow::mouse_geometry() const {
  input::MouseGeometry g;
  // Cell sizes are kept at 1 or more, so a size of 0 cannot lead to a division by zero when pixels
  // are turned into cells.
  g.cell_width = std::max<std::int64_t>(1, static_cast<std::int64_t>(geometry_.metrics.cell_size.width));
  g.cell_height =
      std::max<std::int64_t>(1, static_cast<std::int64_t>(geometry_.metrics.cell_size.height));
  std::tie(g.padding_left, g.padding_top) = padding_left_top();
  const geometry::WindowBorder border = os_border();
  g.border_left = static_cast<float>(border.left);
  // The tab bar sits above the cells unless it is at the bottom.
  g.first_line_offset = border.top;
  // With a top border of 4 and a bar 24 pixels high, the first line starts at 28; with the bar
  // hidden or at the bottom it starts at 4.
  if (tab_bar_.shown && !config_->tab_bar_at_bottom) {
    g.first_line_offset += static_cast<std::int64_t>(geometry_.tab_bar_height);
  }
  return g;
}

void TermWindow::mouse_event(const window::MouseEvent& event) {
  // The tab bar's hover colours follow the pointer.
  tab_bar_.mouse = std::make_pair(event.coords.x, event.coords.y);
  if (!input_.bindings) return;
  // Read from the configuration for each event, so a changed setting counts from the next one on.
  const auto options = input::MouseInputOptions::from(*config_);
  const auto geometry = mouse_geometry();
  InputView view(*this);
  input::MouseInput(input_.mouse_input, *input_.bindings, options, view, geometry, Clock::now())
      .mouse_event(event, get_active_pane_or_overlay());
}

void TermWindow::set_mouse_cursor(std::optional<window::MouseCursor> cursor) {
  // The order matters: without a native window input_ is not asked, so it does not record a cursor
  // that was never shown.
  if (window_ && input_.set_mouse_cursor(cursor)) window_->set_cursor(cursor);
}

void TermWindow::scroll_to_bottom(const mux::Pane& pane) {
  // An empty row drops the pane's own viewport, after which its view follows the live screen
  // again. An unchanged viewport causes no repaint.
  if (views_.set_viewport(pane.pane_id(), std::nullopt, pane.get_dimensions())) invalidate();
}

void TermWindow::scroll_by_line(const mux::Pane& pane, std::int64_t amount) {
  const auto dims = pane.get_dimensions();
  // Scrolling starts from the row now at the top, or from the live screen's top if the pane is not
  // scrolled back.
  const mux::StableRowIndex top = views_.get_viewport(pane.pane_id()).value_or(dims.physical_top);
  views_.set_viewport(pane.pane_id(), line_scroll_target(top, amount), dims);
  invalidate();
}

void TermWindow::scroll_by_page(const mux::Pane& pane, double amount) {
  const auto dims = pane.get_dimensions();
  const mux::StableRowIndex top = views_.get_viewport(pane.pane_id()).value_or(dims.physical_top);
  // The amount is counted in pages of viewport_rows and, being a double, can be part of a page.
  views_.set_viewport(pane.pane_id(), page_scroll_target(top, amount, dims.viewport_rows), dims);
  invalidate();
}

void TermWindow::scroll_to_prompt(const mux::Pane& pane, std::int64_t amount) {
  const auto dims = pane.get_dimensions();
  const mux::StableRowIndex top = views_.get_viewport(pane.pane_id()).value_or(dims.physical_top);
  // When no target row is found the viewport stays where it is.
  if (auto row = prompt_scroll_target(prompt_rows_.rows_of(pane), top, amount)) {
    views_.set_viewport(pane.pane_id(), *row, dims);
  }
  invalidate();
}

// Returns the pane beneath even while an overlay covers it, unlike get_active_pane_or_overlay.
std::shared_ptr<mux::Pane> TermWindow::get_active_pane_no_overlay() {
  auto mux = mux::Mux::try_get();
  if (!mux) return nullptr;
  auto tab = mux->get_active_tab_for_window(mux_window_id_);
  return tab ? tab->get_active_pane() : nullptr;
}

void TermWindow::update_title() {
  // The status update is queued, so its handlers run after the current event and its borrow are
  // over; the title itself is brought up to date at once.
  if (window_) window_->notify(TermWindowNotif{TermWindowNotif::EmitStatusUpdate{}});
  update_title_impl();
  invalidate();
}

// A modal already set is replaced without being told, and a null pointer has the same effect as
// cancel_modal.
void TermWindow::set_modal(std::shared_ptr<input::Modal> modal) {
  modal_ = std::move(modal);
  invalidate();
}

void TermWindow::cancel_modal() {
  modal_.reset();
  invalidate();
}

void TermWindow::invalidate_modal() {
  if (!modal_) return;
  // Only a painted modal has something to reconfigure; for another kind the cast gives null and a
  // repaint is all that happens.
  if (auto* painted = dynamic_cast<painted_modal::PaintedModal*>(modal_.get()))
    painted->reconfigure();
  invalidate();
}

}  // namespace gui::term_window
