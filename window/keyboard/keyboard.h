#pragma once

// One keymap with its state and its compose state, over libxkbcommon. The
// window layer keeps two of them side by side (keyboard-with-fallback.h): the
// one the display server selected and one of the system's default keymap.
//
// Runs on the GUI thread only; nothing here is shared between threads.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "errors/error.h"
#include "input-types/modifiers.h"
#include "window/keyboard/phys-key-map.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;
struct xcb_connection_t;

namespace window::keyboard {

// What feeding one key to the compose state gave.
struct FeedResult {
  enum class Kind { Composing, Composed, Nothing, Cancelled };
  Kind kind = Kind::Nothing;
  // Composing: the preview; Composed: the composed text (may be empty);
  // Nothing: the key's own text.
  std::string text;
  // Composed: the composed keysym; Nothing: the keysym that was fed.
  std::uint32_t keysym = 0;

  // "Composing", "Composed", "Nothing", "Cancelled"; never the text.
  std::string_view kind_name() const { return name_of(kind); }
  static std::string_view name_of(Kind kind);
};

// The six values of an XKB state notification.
struct StateMask {
  std::uint32_t base_mods = 0, latched_mods = 0, locked_mods = 0;
  std::uint32_t base_group = 0, latched_group = 0, locked_group = 0;
  friend bool operator==(const StateMask&, const StateMask&) = default;
};

class Keyboard {
 public:
  // From a keymap in the XKB text format version 1, as a Wayland compositor
  // sends it.
  static errors::Result<std::unique_ptr<Keyboard>> new_from_string(std::string_view keymap_text);
  // The system's default keymap (empty rule, model, layout and variant names).
  // Given a keyboard whose compose table was read for the same locale, it
  // shares that table (read-only once built) instead of reading the
  // locale's compose file a second time.
  static errors::Result<std::unique_ptr<Keyboard>> new_default(const Keyboard* compose_from = nullptr);
  // From the core keyboard of an X11 connection, with the first event code of
  // the XKB extension; selects the XKB events the keyboard follows.
  static errors::Result<std::pair<std::unique_ptr<Keyboard>, std::uint8_t>> new_from_x11(
      xcb_connection_t* connection);

  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  std::string_view label() const { return label_; }
  std::int32_t device_id() const { return device_id_; }

  std::uint32_t key_get_one_sym(std::uint32_t code) const;
  std::string key_get_utf8(std::uint32_t code) const;
  bool key_repeats(std::uint32_t code) const;
  std::optional<input_types::PhysKeyCode> phys_code(std::uint32_t code) const;

  // Whether the named LED ("Caps Lock") or modifier ("Shift") is active.
  bool led_is_active(const char* name) const;
  bool mod_is_active(const char* name) const;
  // SHIFT, CTRL, ALT (Mod1) and SUPER (Mod4) of the effective state.
  input_types::Modifiers modifiers() const;
  // NUM_LOCK and CAPS_LOCK from the lit LEDs.
  input_types::KeyboardLedState leds() const;

  // Feeds a key to the compose state (the key code and this keyboard's keysym
  // for it).
  FeedResult feed(std::uint32_t code, std::uint32_t keysym);
  // Feeds a key as `feed` does but gives only the kind of the result, for
  // a keyboard whose text nobody reads: it makes none.
  FeedResult::Kind feed_kind(std::uint32_t keysym);
  // Forgets a sequence in progress and its preview.
  void reset_compose();

  // Sets the state's modifiers and groups without storing them; a mask
  // already in force is not applied again.
  void update_mask(const StateMask& mask);
  // Sets the state from an XKB state notification and stores it.
  void update_state(const StateMask& mask);
  // Sets the state back to the stored state mask.
  void restore_state_mask();
  const StateMask& state_mask() const { return state_mask_; }
  // The X11 core state as the modifiers in force, with the stored groups;
  // those of its modifiers that the stored state holds locked stay locked,
  // so that the lock LEDs (Num Lock, Caps Lock) stay lit for the key.
  void merge_current_xcb_modifiers(std::uint16_t core_state);
  // Rebuilds keymap, state and physical key map from the X11 device; on
  // failure everything stays as it was.
  errors::Result<void> update_keymap(xcb_connection_t* connection);

  // The status last handed out by KeyboardWithFallback::update_modifier_led_status.
  std::pair<input_types::Modifiers, input_types::KeyboardLedState>& last_status() {
    return last_status_;
  }

 private:
  Keyboard(std::string_view label, std::int32_t device_id, xkb_context* context,
           xkb_keymap* keymap);
  // Creates the state and the compose state; the messages are the ones users see.
  static errors::Result<std::unique_ptr<Keyboard>> finish(std::string_view label,
                                                          std::int32_t device_id,
                                                          xkb_context* context, xkb_keymap* keymap,
                                                          xkb_state* state,
                                                          const Keyboard* compose_from = nullptr);
  static const std::string_view kSelected;
  static const std::string_view kFallback;

  // The keymap's indices of the LEDs and modifiers every key reads: looking
  // them up by name would hash the name each time.
  struct Indices {
    std::uint32_t num_lock = 0, caps_lock = 0;
    std::uint32_t shift = 0, ctrl = 0, alt = 0, logo = 0;
  };
  static Indices indices_of(xkb_keymap* keymap);
  bool mod_index_is_active(std::uint32_t index) const;

  std::string_view label_;
  std::int32_t device_id_;
  xkb_context* context_;
  xkb_keymap* keymap_;
  xkb_state* state_ = nullptr;
  xkb_compose_table* compose_table_ = nullptr;
  // The locale the compose table was read for.
  std::string compose_locale_;
  xkb_compose_state* compose_state_ = nullptr;
  std::string composition_;
  PhysKeyMap phys_map_;
  Indices indices_;
  // The mask last given to the state; none when the state came from elsewhere.
  std::optional<StateMask> applied_mask_;
  std::pair<input_types::Modifiers, input_types::KeyboardLedState> last_status_;
  StateMask state_mask_;
};

}  // namespace window::keyboard
