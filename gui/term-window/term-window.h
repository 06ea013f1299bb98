#pragma once

// One GUI window showing one multiplexer window. The window is a handful of
// owned parts, each with its own state and file: geometry and metrics
// (gui/geometry/window-geometry.h), the size requests in flight
// (resize-requests.h), the per-pane and per-tab view state (view-state.h),
// the throttle of its Lua events (window-event-throttle.h), its animations
// (animations.h), the frame road (frame-road.h, paint-pass.h,
// frame-stats.h), the focus (window-focus.h), the tab bar (tab-bar-view.h),
// the title and status texts (title-and-status.h), its key and mouse input
// (window-input.h over gui/input/: key tables, leader, click streaks) and
// the counts of the output it handled (output-stats.h). The methods of the
// window live in files by concern:
// creation (term-window-create.cpp), event dispatch
// (term-window-dispatch.cpp), key and mouse input (term-window-input.cpp),
// key assignments (term-window-assignment.cpp, term-window-tabs.cpp),
// notifications (term-window-notif.cpp),
// resizing (term-window-resize.cpp), painting (term-window-paint.cpp),
// closing (term-window-close.cpp) and the tab bar (tab-bar-view.h, its
// state in tab-bar-update.cpp, its clicks in tab-bar-clicks.cpp).
//
//   auto created = co_await TermWindow::new_window(mux_window_id);
//
// The window's event callback owns the record, in a box that hands out one
// exclusive borrow at a time; everything else reaches the window by
// posting a TermWindowNotif to its handle. GUI thread only.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "cell/hyperlink.h"
#include "config/actions/clipboard-args.h"
#include "config/actions/spawn-command.h"
#include "config/state/config-handle.h"
#include "config/state/config-state.h"
#include "dynamic-value/value.h"
#include "errors/error.h"
#include "executor/task/task.h"
#include "font/loaded/font-configuration.h"
#include "gui/input/assignment-outcome.h"
#include "gui/input/binding-lookup.h"
#include "gui/input/input-map-bindings.h"
#include "gui/input/key-input.h"
#include "gui/input/modal.h"
#include "gui/lifecycle/scale-change.h"
#include "gui/lifecycle/status-schedule.h"
#include "gui/lifecycle/window-layout.h"
#include "gui/geometry/placement.h"
#include "gui/input/mouse-input.h"
#include "gui/overlay/start-overlay.h"
#include "gui/pane-paint/line-caches.h"
#include "gui/render/image-allowance.h"
#include "gui/render/render-context.h"
#include "gui/render-state/render-state.h"
#include "gui/repaint/next-frame.h"
#include "gui/shaping/glyph-cache-source.h"
#include "gui/color-ease/color-ease.h"
#include "gui/term-window/animations.h"
#include "gui/term-window/frame-road.h"
#include "gui/term-window/frame-stats.h"
#include "gui/term-window/mux-subscription.h"
#include "gui/term-window/output-stats.h"
#include "gui/tab-bar/tab-title.h"
#include "gui/term-window/paint-pass.h"
#include "gui/term-window/resize-requests.h"
#include "gui/term-window/tab-bar-view.h"
#include "gui/term-window/title-and-status.h"
#include "gui/window-notif/term-window-notif.h"
#include "gui/term-window/view-state.h"
#include "gui/term-window/viewport-scroll.h"
#include "gui/term-window/window-event-throttle.h"
#include "gui/term-window/window-focus.h"
#include "gui/geometry/window-geometry.h"
#include "gui/window-ports/window-ports.h"
#include "gui/term-window/window-input.h"
#include "term/terminal/color-palette.h"
#include "term/terminal/terminal-configuration.h"
#include "window/common/native-window.h"
#include "window/common/window-event.h"

namespace gui::term_window {

// Parts of the window whose types live on the floors below it.
using color_ease::ColorEase;
using geometry::WindowGeometry;
using window_notif::TermWindowNotif;

class TermWindow;

// The shared box of a window record. A second borrow while one is held is
// a programming error and stops the program.
class TermWindowBox {
 public:
  class Borrow {
   public:
    explicit Borrow(TermWindowBox& box);
    ~Borrow();
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;
    TermWindow* operator->() const { return box_.window_.get(); }
    TermWindow& operator*() const { return *box_.window_; }

   private:
    TermWindowBox& box_;
  };

  explicit TermWindowBox(std::unique_ptr<TermWindow> window);
  ~TermWindowBox();
  Borrow borrow() { return Borrow(*this); }

 private:
  std::unique_ptr<TermWindow> window_;
  bool borrowed_ = false;
};

class TermWindow final : public window_ports::WindowPorts {
 public:
  // ---- The ports that features reach the window through (gui/window-ports/).
  // RepaintHandle, ModalHost (term-window-dispatch.cpp, term-window-input.cpp)
  void invalidate() const override;
  void cancel_modal() override;
  // AssignmentPerformer (term-window-dispatch.cpp, term-window-assignment.cpp,
  // term-window-lua-events.cpp)
  std::shared_ptr<mux::Pane> get_active_pane_or_overlay() override;
  input::AssignmentResult perform_key_assignment(const std::shared_ptr<mux::Pane>& pane,
                                                 const config::KeyAssignment& assignment) override;
  void perform_assignment_for_pane(mux::PaneId pane,
                                   const config::KeyAssignment& assignment) override;
  // ClipboardWriter, PaneSelections (term-window-selection.cpp)
  void copy_to_clipboard(config::ClipboardCopyDestination destination, std::string text) override;
  selection::Selection& selection(mux::PaneId pane) override;
  std::string selection_text(const mux::Pane& pane) override;
  // OverlaySlots (term-window-overlays.cpp)
  bool has_tab_overlay(mux::TabId tab) const override;
  std::shared_ptr<mux::Pane> pane_overlay(mux::PaneId pane) const override;
  void cancel_overlay_for_tab(mux::TabId tab, std::optional<mux::PaneId> pane) override;
  void cancel_overlay_for_pane(mux::PaneId pane) override;
  // KeyboardOverlays (term-window-keyboard-overlays.cpp; update_title_impl
  // rebuilds the tab bar state, then the OS window's title: tab-bar-update.cpp)
  mux::WindowId mux_window_id() const override;
  const std::optional<window::NativeWindow>& window() const override;
  std::optional<mux::StableRowIndex> get_viewport(mux::PaneId pane) override;
  bool set_viewport(mux::PaneId pane, std::optional<mux::StableRowIndex> row,
                    const mux::RenderableDimensions& dims) override;
  void cover_pane(mux::PaneId pane, std::shared_ptr<mux::Pane> overlay) override;
  std::shared_ptr<mux::Pane> uncover_pane(mux::PaneId pane) override;
  bool activate_overlay_key_table(mux::PaneId pane, const config::ActivateKeyTable& table) override;
  void update_title_impl() override;
  // WindowReadout (term-window-readout.cpp), ConfigOverrides (term-window-config.cpp)
  const window::Dimensions& dimensions() const override;
  window::WindowState window_state() const override;
  bool focused() const override;
  const input::KeyInputState& key_input() const override;
  const input::MouseInputState& mouse_input() const override;
  const std::optional<std::string>& composition() const override;
  const config::state::ConfigHandle& config() const override;
  const dynamic_value::Value& config_overrides() const override;
  void set_config_overrides(dynamic_value::Value overrides) override;
  std::optional<std::string> current_key_table_name() override;
  // ---- End of the ports.

  ~TermWindow();

  // Makes the window for `mux_window_id` on the GUI thread's connection,
  // shows it and subscribes it to the multiplexer. The result is only a
  // view of the record for the caller's checks; the window owns itself.
  static executor::Task<errors::Result<std::weak_ptr<TermWindowBox>>> new_window(
      mux::WindowId mux_window_id);

  // The window layer's events for this window (term-window-dispatch.cpp).
  errors::Result<bool> dispatch_window_event(window::WindowEvent event,
                                             const window::NativeWindow& window);
  errors::Result<void> dispatch_notif(TermWindowNotif notif, const window::NativeWindow& window);

  // Paints and presents a frame; false when none was presented.
  bool paint_opengl();

  // Read access for the program and its tests.
  const WindowGeometry& geometry() const { return geometry_; }
  const FrameStats& frame_stats() const { return frame_.stats; }
  const OutputStats& output_stats() const { return output_stats_; }
  const std::string& gpu_info() const { return frame_.gpu_info; }
  // None until the window has a render context.
  render_state::RenderState* render_state() { return frame_.state.get(); }
  const WindowEventThrottle& event_states() const { return events_; }
  const Animations& animations() const { return animations_; }
  ViewStates& views() { return views_; }
  // The tab bar's state and the UI items of the last frame: what mouse
  // handling hit-tests (`tab_bar().item_at(x, y)`).
  const TabBarView& tab_bar() const { return tab_bar_; }
  // The "format-tab-title" hook; empty: the built-in titles.
  void set_format_tab_title(tab_bar::FormatTabTitle hook) {
    titles_.format_tab_title = std::move(hook);
    update_title_impl();
  }
  // The title last given to the OS window, and the status texts.
  const std::string& window_title() const { return titles_.window_title; }
  const std::string& left_status() const { return titles_.left_status; }
  const std::string& right_status() const { return titles_.right_status; }
  // Rebuilds what the window derived from its configuration
  // (term-window-config.cpp).
  void config_was_reloaded();
  // After a reload: rebuilds when it took effect, so that a failed one
  // changes nothing and fires no "window-config-reloaded".
  void config_may_have_changed();
  // The window's configuration for the terminals of `panes` and of every
  // overlay the window shows.
  void give_terminals_the_configuration(const std::vector<std::shared_ptr<mux::Pane>>& panes);
  // What the terminals of this window's panes read: the window's
  // configuration with its overrides, also for panes spawned from it.
  term::SharedTerminalConfiguration terminal_configuration() const;
  // Font steps of 1.1, queued while a size request is in flight
  // (term-window-scale.cpp).
  void increase_font_size();
  void decrease_font_size();
  void reset_font_size();
  // Font scale 1.0 and a window that holds `rows` x `cols`; the error of
  // loading the fonts otherwise. The reset takes the initial size.
  errors::Result<void> set_window_size(std::size_t rows, std::size_t cols);
  errors::Result<void> reset_font_and_window_size();
  double font_scale() const { return fonts_->get_font_scale(); }
  // The configuration's colours, resolved once per configuration
  // (term-window-config.cpp).
  const term::ColorPalette& palette();

  void schedule_window_event(const std::string& name, std::optional<mux::PaneId> pane);

  // Whether output of `pane` shows in the window (term-window-notif.cpp).
  bool pane_is_visible(mux::PaneId pane);

  // The bindings keys and the mouse are looked up in; replaced on reload.
  void set_bindings(std::shared_ptr<const input::BindingLookup> bindings);
  void set_modal(std::shared_ptr<input::Modal> modal);
  // Lays the open modal out again (a painted one makes its elements anew)
  // and repaints; nothing without one.
  void invalidate_modal();
  const std::shared_ptr<input::Modal>& modal() const { return modal_; }

  // Overlays over a tab or a pane (term-window-overlays.cpp). A tab
  // overlay's cancel naming a pane id leaves a newer overlay alone.
  void assign_overlay_for_tab(mux::TabId tab, std::shared_ptr<mux::Pane> overlay);
  void assign_overlay_for_pane(mux::PaneId pane, std::shared_ptr<mux::Pane> overlay);
  void start_tab_overlay(mux::Tab& tab, overlay::OverlayFunction function);
  void start_pane_overlay(const mux::Pane& pane, overlay::OverlayFunction function);

  // term-window-tabs.cpp
  errors::Result<void> activate_tab(std::int64_t index);
  errors::Result<void> activate_tab_relative(std::int64_t offset, bool wrap);
  errors::Result<void> activate_last_tab();
  errors::Result<void> move_tab(std::size_t index);
  errors::Result<void> move_tab_relative(std::int64_t offset);

  // term-window-selection.cpp
  void select_text_at_mouse_cursor(config::SelectionMode mode, const mux::Pane& pane);
  void extend_selection_at_mouse_cursor(config::SelectionMode mode, const mux::Pane& pane);
  void clear_selection(const mux::Pane& pane);
  // Copies a selection that is not empty; false when there was none.
  bool complete_selection(const mux::Pane& pane, config::ClipboardCopyDestination destination);

  // term-window-spawning.cpp
  void spawn_in_new_workspace(const std::string& name, config::SpawnCommand command);
  void attach_domain_from_window(const std::string& name);
  // initial_rows by initial_cols of this window's cells, at its dpi.
  mux::TerminalSize new_window_size() const;

 private:
  friend class TermWindowBox;
  struct Parts;
  explicit TermWindow(Parts parts);

  // term-window-notif.cpp
  errors::Result<void> handle_mux_notification(const mux::MuxNotification& notification,
                                               const window::NativeWindow& window);
  void handle_pane_output(mux::PaneId pane);
  // A tab that joined the window: it grows the window when larger, else
  // takes the window's size.
  errors::Result<void> fit_added_tab(mux::TabId tab);
  void reset_pane_and_tab_state();
  void switch_to_mux_window(mux::WindowId id);

  // term-window-resize.cpp
  void resize(const window::Dimensions& dimensions, window::WindowState state, bool live);
  void set_inner_size(std::size_t width, std::size_t height);
  void size_request_completed();

  // term-window-scale.cpp
  void drain_scale_changes();
  void adjust_font_scale(double scale);
  void scaling_changed(const window::Dimensions& dimensions, double scale);
  void apply_scale_change(const window::Dimensions& dimensions, double scale);
  void apply_dimensions(const window::Dimensions& dimensions,
                        std::optional<lifecycle::RowsAndCols> scale_changed_cells);
  std::uint64_t tab_bar_pixel_height();

  // term-window-title.cpp, term-window-lua-events.cpp
  void update_tab_bar_state();
  void update_window_title();
  void schedule_next_status_update();
  // The title pass when a pane's title changed since the last look; the
  // look recurs on the title watch's timer.
  void follow_pane_titles();
  void arm_title_watch();
  bool emit_window_event(const std::string& name, std::optional<mux::PaneId> pane);
  void emit_user_var_changed(mux::PaneId pane, std::string name, std::string value);
  void new_tab_button_click(window::MousePress button);
  void open_link_at_mouse_cursor(const mux::Pane& pane);

  // term-window-paint.cpp
  PaintInputs paint_inputs();
  // Tells the input method where the active pane's cursor is.
  void place_text_cursor(const mux::PositionedPane& pane, const PaintInputs& inputs);
  void note_focused_pane(const PaintInputs& inputs);
  // Asks the painted panes again whether they read a password, once the
  // frame is out; a changed answer paints a frame more.
  void refresh_password_input();
  void paint_frame();
  render::RenderResult<void> paint_pass_once(const PaintInputs& inputs);
  // A key went to a program: the pass its answer's frame runs is run now,
  // while the answer is on its way, and nothing is drawn. Between two keys
  // the code and data a pass goes through leave the processor's caches,
  // and the answer's own pass then takes several times as long.
  void warm_up_paint_pass();
  // The open modal's elements over everything else (modal-pass.cpp).
  render::RenderResult<void> paint_modal(const PaintInputs& inputs, const screen_line::WindowFrame& frame);
  // Repaints at `due` (an animation frame, a blink), unless a repaint at or
  // before it is pending already.
  void schedule_animation_repaint(repaint::Instant due);
  // Once the first frame has gone out: see render_state::warm_up_partial_frames.
  void schedule_partial_frames_warm_up();
  // The window and cell sizes that background layers are measured against.
  background::WindowPixels background_window() const;
  background::CellPixels background_cell() const;

  // tab-bar-update.cpp, tab-bar-clicks.cpp
  float tab_bar_y() const;
  void close_specific_tab(std::size_t idx);
  void mouse_event_tab_bar(const ui_items::UIItemType& type, const window::MouseEvent& event);
  void tab_bar_left_press(const ui_items::TabBarItem& item, const window::MouseEvent& event);
  void tab_bar_mouse_left();

  // ui-item-mouse.cpp: the scroll bar and the split dividers.
  void mouse_event_ui_item(const ui_items::UIItem& item, const std::shared_ptr<mux::Pane>& pane,
                           const window::MouseEvent& event);
  std::optional<ui_items::UIItem> drag_ui_item(const ui_items::UIItem& item,
                                               const window::MouseEvent& start,
                                               const input::ClickPosition& at,
                                               const window::MouseEvent& event);
  void drag_scroll_thumb(const ui_items::UIItem& thumb, const window::MouseEvent& start,
                         const window::MouseEvent& event);
  std::optional<ui_items::UIItem> drag_split(const ui_items::UIItem& item, const input::ClickPosition& at);

  // term-window-placement.cpp: the window border (the configured
  // `window_frame` widths) and where the cells start inside it.
  geometry::WindowBorder os_border() const;
  std::pair<float, float> padding_left_top() const;

  // term-window-close.cpp
  void close_requested();
  void close_now();

  void focus_changed(bool focused);
  // Dropped file names or links, quoted and typed into the pane.
  errors::Result<bool> drop_names(const std::vector<std::string>& names);

  // term-window-input.cpp
  class InputView;
  friend class InputView;
  void raw_key_event(const input_types::RawKeyEvent& event);
  void key_event(const input_types::KeyEvent& event);
  void mouse_event(const window::MouseEvent& event);
  input::MouseGeometry mouse_geometry() const;
  void scroll_to_bottom(const mux::Pane& pane);
  // The pointer's shape (none: hidden), asked of the window when it changes.
  void set_mouse_cursor(std::optional<window::MouseCursor> cursor);
  // The scroll actions; each repaints, moved or not.
  void scroll_by_line(const mux::Pane& pane, std::int64_t amount);
  void scroll_by_page(const mux::Pane& pane, double amount);
  void scroll_to_prompt(const mux::Pane& pane, std::int64_t amount);
  std::shared_ptr<mux::Pane> get_active_pane_no_overlay();
  void update_title();

  // term-window-overlays.cpp: Unhandled for the assignments that open no overlay.
  input::AssignmentResult perform_overlay_assignment(const std::shared_ptr<mux::Pane>& pane,
                                                     const config::KeyAssignment& assignment);
  void confirm_close_window();
  void confirm_close_tab(const std::shared_ptr<mux::Tab>& tab);

  // term-window-assignment.cpp
  input::AssignmentResult perform_variant(const std::shared_ptr<mux::Pane>& pane,
                                          const config::KeyAssignment& assignment);

  config::state::ConfigHandle config_;
  std::optional<window::NativeWindow> window_;
  std::shared_ptr<font::loaded::FontConfiguration> fonts_;
  WindowGeometry geometry_;
  window::WindowState window_state_;
  ResizeRequests resizes_;
  mux::WindowId mux_window_id_ = 0;
  std::shared_ptr<MuxSubscriptionShared> shared_;
  ViewStates views_;
  PromptRowCache prompt_rows_;
  WindowEventThrottle events_;
  Animations animations_;
  FrameRoad frame_;
  OutputStats output_stats_;
  WindowFocus focus_;
  std::string connection_name_;
  TabBarView tab_bar_;
  TitleAndStatus titles_;
  WindowInput input_;
  std::shared_ptr<input::Modal> modal_;
  std::optional<term::ColorPalette> cached_palette_;
  dynamic_value::Value config_overrides_;
  // Last: released last, which unregisters the reload callback.
  std::optional<config::state::ReloadSubscription> config_subscription_;
};

}  // namespace gui::term_window
