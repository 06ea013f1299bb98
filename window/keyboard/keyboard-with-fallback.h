#pragma once

// The keyboard of a window-system connection: the keymap the display server
// selected and the system's default keymap beside it. Every key press runs
// through both, so that Ctrl with a key whose layout gives a non-ASCII
// letter still yields the Latin letter of that key for key bindings.
//
// Each key press goes to the GUI first as a raw key event; only when the GUI
// does not mark it handled is it cooked into a key event, after compose and
// dead keys. Runs on the GUI thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include <xcb/xcb.h>

#include "errors/error.h"
#include "input-types/key-event.h"
#include "input-types/modifiers.h"
#include "window/common/window-event.h"
#include "window/keyboard/keyboard.h"

namespace window::keyboard {

// The event a caller repeats while the key is held.
using RepeatEvent = std::variant<input_types::RawKeyEvent, input_types::KeyEvent>;

class KeyboardWithFallback {
 public:
  // Pairs `selected` with a keyboard of the default keymap.
  static errors::Result<KeyboardWithFallback> create(std::unique_ptr<Keyboard> selected);
  KeyboardWithFallback(std::unique_ptr<Keyboard> selected, std::unique_ptr<Keyboard> fallback)
      : selected_(std::move(selected)), fallback_(std::move(fallback)) {}

  Keyboard& selected() { return *selected_; }
  Keyboard& fallback() { return *fallback_; }

  // One key press or release with the XKB key code `code`. Dispatches the
  // raw event (presses only), the dead-key advice and the key event through
  // `dispatch`. Returns the event to repeat: something only for a press, and
  // only when `want_repeat` is set.
  std::optional<RepeatEvent> process_key_event(std::uint32_t code, input_types::Modifiers modifiers,
                                               bool key_is_down, const WindowEventSink& dispatch,
                                               bool want_repeat);

  // X11: the event's core state is in force only while the key is processed.
  void process_xcb_key(const xcb_key_press_event_t& event, bool key_is_down,
                       const WindowEventSink& dispatch);

  // Wayland: `evdev_code` is the kernel's key code.
  std::optional<RepeatEvent> process_wayland_key(std::uint32_t evdev_code, bool key_is_down,
                                                 const WindowEventSink& dispatch);

  // Wayland modifiers event, applied to both keyboards.
  void update_modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                        std::uint32_t group);

  // X11: follows XKB notifications; the new modifiers and LEDs when either changed.
  errors::Result<std::optional<std::pair<input_types::Modifiers, input_types::KeyboardLedState>>>
  update_modifier_led_status(xcb_connection_t* connection, const xcb_generic_event_t& event,
                             std::uint8_t xkb_first_event);

  // Sets both keyboards back to their stored state masks.
  void restore_state_mask();

 private:
  std::unique_ptr<Keyboard> selected_;
  std::unique_ptr<Keyboard> fallback_;
};

// The SHIFT, CTRL, ALT and SUPER bits of an X11 core state.
input_types::Modifiers modifiers_from_core_state(std::uint16_t state);

}  // namespace window::keyboard
