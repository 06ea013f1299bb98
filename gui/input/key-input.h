#pragma once

// The road of a key press or release inside a window. The window layer
// delivers each key twice: first raw (tried against the bindings by
// physical key, raw code, then mapped key; a match marks the event handled
// so the cooked one never comes), then cooked, which goes through the
// leader, an open modal, the key-table stacks of the pane's overlay and of
// the window, the default table, and otherwise to the pane: kitty-encoded
// when the program asked for that, as a key, or as composed text.
//
// A `KeyInput` is made for one event over the window's key state and the
// narrow view of the window that key handling needs:
//
//   KeyInput(state, bindings, options, window_view, deadline, now).key_event(event, pane);
//
// Keys reach the pane through its ordered input channel (key_down, key_up,
// write_input), never around it, so a key cannot overtake text queued
// before it. Log records name a key by its kind, never by what it types.

#include <memory>
#include <optional>
#include <utility>

#include "config/schema/config.h"
#include "gui/input/assignment-outcome.h"
#include "gui/input/binding-lookup.h"
#include "gui/input/key-table-state.h"
#include "gui/input/modal.h"
#include "gui/repaint/next-frame.h"
#include "input-types/key-event.h"
#include "mux/pane/pane.h"

namespace gui::input {

struct KeyInputOptions {
  bool debug_key_events = false;
  bool enable_kitty_keyboard = false;
  bool send_composed_key_when_left_alt_is_pressed = false;
  bool send_composed_key_when_right_alt_is_pressed = true;
  bool scroll_to_bottom_on_input = true;
  bool hide_mouse_cursor_when_typing = true;
  bool swap_backspace_and_delete = false;

  static KeyInputOptions from(const config::Config& config);
};

// The window's key state: its key-table stack, the leader's end and the
// modifiers and lock LEDs last seen.
struct KeyInputState {
  KeyTableState key_tables;
  std::optional<Instant> leader_active_until;
  std::optional<std::pair<input_types::Modifiers, input_types::KeyboardLedState>> modifiers_and_leds;
};

// What key handling asks of the window.
class KeyInputWindow {
 public:
  virtual ~KeyInputWindow() = default;
  virtual AssignmentResult perform_key_assignment(const std::shared_ptr<mux::Pane>& pane,
                                                  const config::KeyAssignment& assignment) = 0;
  // The key-table stack of the overlay over `pane`, null when it has none.
  virtual KeyTableState* overlay_key_tables(mux::PaneId pane) = 0;
  virtual bool has_overlay(mux::PaneId pane) = 0;
  virtual std::shared_ptr<Modal> modal() = 0;
  virtual void repaint() = 0;
  // Recomputes the title and asks for a status update.
  virtual void update_title() = 0;
  virtual void scroll_to_bottom(const mux::Pane& pane) = 0;
  virtual void hide_pointer() = 0;
  // A key went to the program, whose answer (an echo) comes within a
  // millisecond or so: the GUI thread waits for it awake.
  virtual void await_answer() = 0;
  // Repaints at `at` (the leader's end), from a timer.
  virtual void repaint_at(Instant at) = 0;
  // The modifiers or lock LEDs changed: the status may show them.
  virtual void modifiers_changed() = 0;
};

class KeyInput {
 public:
  KeyInput(KeyInputState& state, const BindingLookup& bindings, const KeyInputOptions& options,
           KeyInputWindow& window, repaint::NextFrameDeadline& deadline, Instant now);

  void raw_key_event(const input_types::RawKeyEvent& event, const std::shared_ptr<mux::Pane>& pane);
  void key_event(const input_types::KeyEvent& event, const std::shared_ptr<mux::Pane>& pane);

  // One form of a key; true when it was consumed.
  bool key_event_impl(const std::shared_ptr<mux::Pane>& pane, const input_types::KeyCode& key,
                      input_types::Modifiers mods, bool leader_active, bool is_cooked, bool is_down,
                      const input_types::KeyEvent* key_event);
  // Whether the leader counts as held now; ends it once its time is up.
  bool check_leader();
  void leader_done();

 private:
  std::optional<std::string> encode_kitty_input(const mux::Pane& pane,
                                                const input_types::KeyEvent& event) const;
  void after_send(const mux::Pane& pane, const input_types::KeyCode& key, bool is_down);
  template <class Event>
  void log_event(const Event& event, bool leader_active) const;

  KeyInputState& state_;
  const BindingLookup& bindings_;
  const KeyInputOptions& options_;
  KeyInputWindow& window_;
  repaint::NextFrameDeadline& deadline_;
  Instant now_;
};

}  // namespace gui::input
