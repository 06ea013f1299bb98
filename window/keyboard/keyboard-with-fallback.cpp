/*
 * Cooks key presses and releases from X11 or Wayland into GUI events, using two keyboards that are
 * fed the same keys. The entry point for either window system settles which modifiers are in force
 * and hands the key code to process_key_event, which sends the raw event, runs compose on both
 * keyboards and picks a key from the text or a keysym. Keymap state and compose state inside the
 * two keyboards carry over between calls, so modifier updates and keys have to arrive in the order
 * the display server sent them.
 */
#include "window/keyboard/keyboard-with-fallback.h"

#include "window/keyboard/xcb-xkb.h"
#include <xkbcommon/xkbcommon-keysyms.h>

#include "logging/log.h"
#include "window/keyboard/keysym-to-keycode.h"
#include "window/log-targets.h"

namespace window::keyboard {
namespace {

using input_types::KeyCode;
using input_types::KeyEvent;
using input_types::Modifiers;
using input_types::RawKeyEvent;

// Keysyms that change state rather than type: Mode_switch, Num_Lock, the
// modifier keys and the ISO lock, latch and shift keys.
bool is_state_keysym(std::uint32_t sym) {
  // Num_Lock lies outside the run from Shift_L to Hyper_R, so it is tested by itself.
  return sym == XKB_KEY_Mode_switch || sym == XKB_KEY_Num_Lock ||
         (sym >= XKB_KEY_Shift_L && sym <= XKB_KEY_Hyper_R) || (sym >= 0xfe01 && sym <= 0xfe13);
}

// Ctrl, Alt or Super in the set makes this false, and the text of a key is then not used: Ctrl+C,
// for instance, has the control character 0x03 as its text.
bool only_shift_or_none(Modifiers mods) { return (mods - Modifiers::SHIFT).is_empty(); }

}  // namespace

// The mapping is fixed, with Mod1 as ALT and Mod4 as SUPER, and does not consult the keymap. Lock,
// Mod2, Mod3 and Mod5 are dropped: state 0x14 (Control 0x04 and Mod2 0x10) gives just CTRL.
Modifiers modifiers_from_core_state(std::uint16_t state) {
  Modifiers mods;
  if (state & XCB_MOD_MASK_SHIFT) mods |= Modifiers::SHIFT;
  if (state & XCB_MOD_MASK_CONTROL) mods |= Modifiers::CTRL;
  if (state & XCB_MOD_MASK_1) mods |= Modifiers::ALT;
  if (state & XCB_MOD_MASK_4) mods |= Modifiers::SUPER;
  return mods;
}

errors::Result<KeyboardWithFallback> KeyboardWithFallback::create(
    std::unique_ptr<Keyboard> selected) {
  // Has to run before the move below, since the fallback borrows the selected keyboard's compose
  // table when the locale matches.
  auto fallback = Keyboard::new_default(selected.get());
  if (!fallback) return std::unexpected(std::move(fallback.error()));
  return KeyboardWithFallback(std::move(selected), std::move(*fallback));
}

// A release skips the raw event and compose and goes straight to the keysym lookup, so it can
// reach the GUI as a key event even when the GUI handled the press.
std::optional<RepeatEvent> KeyboardWithFallback::process_key_event(std::uint32_t code,
                                                                   Modifiers modifiers,
                                                                   bool key_is_down,
                                                                   const WindowEventSink& dispatch,
                                                                   bool want_repeat) {
  const std::optional<input_types::PhysKeyCode> phys = selected_->phys_code(code);
  const input_types::KeyboardLedState leds = selected_->leds();
  // Both keysyms depend on the modifiers and group now in force, so the caller must have updated
  // the two keyboards before this point.
  const std::uint32_t selected_sym = selected_->key_get_one_sym(code);
  const std::uint32_t fallback_sym = fallback_->key_get_one_sym(code);

  RawKeyEvent raw;
  raw.key = phys ? KeyCode::Physical(*phys) : KeyCode::RawCode(code);
  raw.modifiers = modifiers;
  raw.leds = leds;
  raw.phys_code = phys;
  raw.raw_code = code;
  raw.repeat_count = 1;
  raw.key_is_down = key_is_down;

  std::optional<KeyCode> text_key;
  std::uint32_t chosen_sym = selected_sym;

  if (key_is_down) {
    dispatch(raw);
    // The sink has to mark the event before dispatch returns. A handled key also drops a
    // half-finished sequence on both keyboards, so the next key starts afresh.
    if (raw.handled.is_handled()) {
      selected_->reset_compose();
      fallback_->reset_compose();
      logging::trace(kKeyboardLogTarget,
                     "process_key_event: raw key was handled; not processing further");
      if (want_repeat) return RepeatEvent(raw);
      return std::nullopt;
    }

    // Only the kind of the fallback's result is used, but the feed itself is needed on each
    // unhandled press to keep its sequence in step with the typed keys.
    const FeedResult::Kind fallback_kind = fallback_->feed_kind(fallback_sym);
    FeedResult feed = selected_->feed(code, selected_sym);
    switch (feed.kind) {
      case FeedResult::Kind::Composing:
        // The preview is typed text; the log says only that a sequence goes on.
        logging::trace(kKeyboardLogTarget, "process_key_event: RawKeyEvent FeedResult::Composing");
        dispatch(event::AdviseDeadKeyStatus{DeadKeyStatus::composing_with(std::move(feed.text))});
        return std::nullopt;
      case FeedResult::Kind::Cancelled:
        logging::trace(kKeyboardLogTarget, "process_key_event: RawKeyEvent FeedResult::Cancelled");
        dispatch(event::AdviseDeadKeyStatus{DeadKeyStatus::none()});
        return std::nullopt;
      case FeedResult::Kind::Composed:
        if (!feed.text.empty()) text_key = KeyCode::from_text(feed.text);
        if (logging::enabled(logging::Level::Trace, kKeyboardLogTarget)) {
          logging::trace(kKeyboardLogTarget,
                         "process_key_event: RawKeyEvent FeedResult::Composed. kc -> {}",
                         text_key ? text_key->debug_text() : "None");
        }
        dispatch(event::AdviseDeadKeyStatus{DeadKeyStatus::none()});
        // Matters only when the sequence gave no text, because text_key wins in the lookup below.
        chosen_sym = feed.keysym;
        break;
      case FeedResult::Kind::Nothing: {
        // AltGr normally sits on none of the four modifiers tracked here, so the text it selects
        // is kept.
        if (!feed.text.empty() && only_shift_or_none(modifiers)) {
          text_key = KeyCode::from_text(feed.text);
        }
        if (logging::enabled(logging::Level::Trace, kKeyboardLogTarget)) {
          logging::trace(
              kKeyboardLogTarget,
              "process_key_event: RawKeyEvent FeedResult::Nothing. kc -> {} fallback_feed={}",
              text_key ? text_key->debug_text() : "None", FeedResult::name_of(fallback_kind));
        }
        const bool fallback_plain = fallback_kind == FeedResult::Kind::Nothing;
        const std::optional<KeyCode> selected_key = keysym_to_keycode(selected_sym);
        if (!text_key && !only_shift_or_none(modifiers)) {
          const std::optional<char32_t> c = selected_key ? selected_key->as_char() : std::nullopt;
          // With Ctrl on a Cyrillic layout, the key that types U+0441 has a character of 0x80 or
          // above, so the keysym of the default layout, "c", replaces it. An ASCII character stays
          // as the selected layout has it, and so does a key that is part of a compose sequence on
          // the fallback.
          if (c && *c >= 0x80 && fallback_plain) {
            chosen_sym = fallback_sym;
            logging::trace(kKeyboardLogTarget,
                           "process_key_event: RawKeyEvent using fallback sym because layout "
                           "would expand to non-ascii text");
          }
        } else if (!text_key && !selected_key) {
          // A key such as ISO_Level3_Shift (0xfe03) gives no text by design. Without this test it
          // would turn into whatever the default layout has on that key.
          if (!is_state_keysym(selected_sym) && fallback_plain) {
            chosen_sym = fallback_sym;
            logging::trace(kKeyboardLogTarget,
                           "process_key_event: RawKeyEvent using fallback sym because layout did "
                           "not expand to anything");
          }
        }
        break;
      }
    }
  }

  // Text comes first, then the chosen keysym, then the selected layout's own keysym in case the
  // substitute has no key code. When none gives a key, no key event is sent.
  std::optional<KeyCode> key = text_key;
  if (!key) key = keysym_to_keycode(chosen_sym);
  if (!key) key = keysym_to_keycode(selected_sym);
  if (!key) {
    logging::trace(kKeyboardLogTarget, "keysym_to_keycode for {:#x} and {:#x} -> None", chosen_sym,
                   selected_sym);
    return std::nullopt;
  }

  KeyEvent event;
  event.key = std::move(*key);
  event.modifiers = modifiers;
  event.leds = leds;
  event.repeat_count = 1;
  event.key_is_down = key_is_down;
  event.raw = raw;
  event = event.normalize_shift().resolve_left_right_modifier();

  std::optional<RepeatEvent> repeat;
  // Copied after the shift and left/right steps and before the move below, so a repeat carries the
  // same event that the GUI gets.
  if (key_is_down && want_repeat) repeat = RepeatEvent(event);
  dispatch(std::move(event));
  return repeat;
}

void KeyboardWithFallback::process_xcb_key(const xcb_key_press_event_t& event, bool key_is_down,
                                           const WindowEventSink& dispatch) {
  // An X11 key event carries the modifiers as they were just before the key, so they are taken
  // from the event and not from the stored state.
  const Modifiers modifiers = modifiers_from_core_state(event.state);
  selected_->merge_current_xcb_modifiers(event.state);
  fallback_->merge_current_xcb_modifiers(event.state);
  // The X server repeats keys itself.
  process_key_event(event.detail, modifiers, key_is_down, dispatch, false);
  // Undoes the two merges above. Otherwise this event's modifiers would stay in force for later
  // queries.
  restore_state_mask();
}

std::optional<RepeatEvent> KeyboardWithFallback::process_wayland_key(
    std::uint32_t evdev_code, bool key_is_down, const WindowEventSink& dispatch) {
  // XKB key codes are the kernel's plus 8: evdev 30, the A key, becomes 38.
  const std::uint32_t code = evdev_code + 8;
  const bool want_repeat = selected_->key_repeats(code);
  return process_key_event(code, selected_->modifiers(), key_is_down, dispatch, want_repeat);
}

void KeyboardWithFallback::update_modifiers(std::uint32_t depressed, std::uint32_t latched,
                                            std::uint32_t locked, std::uint32_t group) {
  // Wayland sends a single group, which goes in as the locked one with the base and latched groups
  // at 0.
  const StateMask mask{depressed, latched, locked, 0, 0, group};
  selected_->update_mask(mask);
  fallback_->update_mask(mask);
}

void KeyboardWithFallback::restore_state_mask() {
  selected_->restore_state_mask();
  fallback_->restore_state_mask();
}

errors::Result<std::optional<std::pair<Modifiers, input_types::KeyboardLedState>>>
KeyboardWithFallback::update_modifier_led_status(xcb_connection_t* connection,
                                                 const xcb_generic_event_t& event,
                                                 std::uint8_t xkb_first_event) {
  // The top bit only marks events made by SendEvent. The XKB extension uses one event code for its
  // events, hence the second test on the kind.
  if ((event.response_type & 0x7f) == xkb_first_event) {
    // Every XKB event carries its own kind in the second byte.
    const std::uint8_t xkb_type = event.pad0;
    if (xkb_type == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkb_type == XCB_XKB_MAP_NOTIFY) {
      // Only the selected keyboard follows the server's keymap; the fallback stays on the default
      // one.
      auto updated = selected_->update_keymap(connection);
      if (!updated) return std::unexpected(std::move(updated.error()));
    } else if (xkb_type == XCB_XKB_STATE_NOTIFY) {
      const auto& state = reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event);
      const StateMask mask{state.baseMods,
                           state.latchedMods,
                           state.lockedMods,
                           static_cast<std::uint32_t>(state.baseGroup),
                           static_cast<std::uint32_t>(state.latchedGroup),
                           state.lockedGroup};
      // Uses update_state, not update_mask, so that the mask is also stored and restore_state_mask
      // can return to it after a key.
      selected_->update_state(mask);
      fallback_->update_state(mask);
    }
  }
  // Compared for other events too, so a change that came in by another path is reported at the
  // next call. An unchanged pair gives nullopt, which is a success and not an error.
  const Modifiers mods = selected_->modifiers();
  const input_types::KeyboardLedState leds = selected_->leds();
  auto& last = selected_->last_status();
  if (last.first == mods && last.second == leds) return std::nullopt;
  last = {mods, leds};
  return std::pair{mods, leds};
}

}  // namespace window::keyboard
