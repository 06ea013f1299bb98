/*
 * Wraps one XKB keymap with its state and a compose state, and turns key codes into keysyms, text,
 * modifiers and LEDs. The factories create a context and keymap and pass them to finish, which
 * takes ownership and adds the compose parts. Modifier changes reach the XKB state through
 * update_mask, and later queries answer under the mask set last. Compose works on keysyms and
 * remembers the sequence between calls, so each press must be fed exactly once, through either
 * feed or feed_kind.
 */
#include "window/keyboard/keyboard.h"

#include <clocale>

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include "logging/log.h"
#include "window/log-targets.h"

namespace window::keyboard {

const std::string_view Keyboard::kSelected = "selected";
const std::string_view Keyboard::kFallback = "fallback";

namespace {

using input_types::KeyboardLedState;
using input_types::Modifiers;

// The trailing "?" covers a value outside the enumerators, which a C enum can hold.
std::string_view compose_status_name(xkb_compose_status status) {
  switch (status) {
    case XKB_COMPOSE_NOTHING:
      return "Nothing";
    case XKB_COMPOSE_COMPOSING:
      return "Composing";
    case XKB_COMPOSE_COMPOSED:
      return "Composed";
    case XKB_COMPOSE_CANCELLED:
      return "Cancelled";
  }
  return "?";
}

std::string_view feed_result_name(xkb_compose_feed_result result) {
  return result == XKB_COMPOSE_FEED_ACCEPTED ? "Accepted" : "Ignored";
}

// Feeds `keysym` to the compose state and traces the outcome; the status after.
xkb_compose_status feed_compose(xkb_compose_state* compose, std::string_view label, std::uint32_t keysym) {
  // A modifier keysym such as Shift_L is ignored by compose and leaves the status as it was, so
  // Shift can be pressed in the middle of a sequence.
  const xkb_compose_feed_result fed = xkb_compose_state_feed(compose, keysym);
  const xkb_compose_status status = xkb_compose_state_get_status(compose);
  // The keysym would tell which key was typed; it stays out of the log.
  logging::trace(kKeyboardLogTarget, "Compose::feed({}) -> result={} status={}", label,
                 feed_result_name(fed), compose_status_name(status));
  return status;
}

}  // namespace

std::string_view FeedResult::name_of(Kind kind) {
  switch (kind) {
    case Kind::Composing:
      return "Composing";
    case Kind::Composed:
      return "Composed";
    case Kind::Nothing:
      return "Nothing";
    case Kind::Cancelled:
      return "Cancelled";
  }
  return "?";
}

// Takes over the caller's references to context and keymap without adding its own. The state and
// compose members are filled in by finish.
Keyboard::Keyboard(std::string_view label, std::int32_t device_id, xkb_context* context,
                   xkb_keymap* keymap)
    : label_(label), device_id_(device_id), context_(context), keymap_(keymap) {}

// The unref functions accept null, which lets finish drop a keyboard that has no compose objects
// yet, provided those members start out null.
Keyboard::~Keyboard() {
  xkb_compose_state_unref(compose_state_);
  xkb_compose_table_unref(compose_table_);
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
}

errors::Result<std::unique_ptr<Keyboard>> Keyboard::finish(std::string_view label,
                                                           std::int32_t device_id,
                                                           xkb_context* context, xkb_keymap* keymap,
                                                           xkb_state* state,
                                                           const Keyboard* compose_from) {
  // Owns context, keymap and state from here on, also on failure.
  std::unique_ptr<Keyboard> keyboard(new Keyboard(label, device_id, context, keymap));
  // X11 passes a state that already reflects the device; the other factories pass null and start
  // with no modifier set.
  keyboard->state_ = state != nullptr ? state : xkb_state_new(keymap);
  if (keyboard->state_ == nullptr) return errors::fail("problem with new state");
  // A null locale argument only queries. The result is the locale the process has set before, or
  // "C" if it set none.
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  if (locale == nullptr) return errors::fail("failed to query locale");
  keyboard->compose_locale_ = locale;
  // Shares the compiled table when the locale is the same. The added reference lets either
  // keyboard be destroyed first, and each still has its own compose state, so their sequences
  // advance separately.
  if (compose_from != nullptr && compose_from->compose_table_ != nullptr &&
      compose_from->compose_locale_ == keyboard->compose_locale_) {
    keyboard->compose_table_ = xkb_compose_table_ref(compose_from->compose_table_);
  } else {
    keyboard->compose_table_ =
        xkb_compose_table_new_from_locale(context, locale, XKB_COMPOSE_COMPILE_NO_FLAGS);
  }
  if (keyboard->compose_table_ == nullptr) {
    return errors::fail("Failed to acquire compose table from locale");
  }
  keyboard->compose_state_ =
      xkb_compose_state_new(keyboard->compose_table_, XKB_COMPOSE_STATE_NO_FLAGS);
  if (keyboard->compose_state_ == nullptr) {
    return errors::fail("Failed to acquire compose table from locale");
  }
  keyboard->phys_map_ = build_phys_code_map(keymap);
  keyboard->indices_ = indices_of(keymap);
  return keyboard;
}

// The length is passed along, so the text needs no terminating NUL.
errors::Result<std::unique_ptr<Keyboard>> Keyboard::new_from_string(std::string_view keymap_text) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (context == nullptr) return errors::fail("Failed to parse keymap state from file");
  xkb_keymap* keymap =
      xkb_keymap_new_from_buffer(context, keymap_text.data(), keymap_text.size(),
                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap == nullptr) {
    xkb_context_unref(context);
    return errors::fail("Failed to parse keymap state from file");
  }
  // There is no X device behind this keymap, hence -1, and finish creates the state because none
  // is given.
  return finish(kSelected, -1, context, keymap, nullptr);
}

// `compose_from` may be null, in which case finish compiles a compose table of its own.
errors::Result<std::unique_ptr<Keyboard>> Keyboard::new_default(const Keyboard* compose_from) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (context == nullptr) return errors::fail("Failed to load system default keymap");
  const xkb_rule_names names{"", "", "", "", nullptr};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap == nullptr) {
    xkb_context_unref(context);
    return errors::fail("Failed to load system default keymap");
  }
  return finish(kFallback, -1, context, keymap, nullptr, compose_from);
}

// Gives NoSymbol (0) when the key has no keysym, or more than one, at the current level.
std::uint32_t Keyboard::key_get_one_sym(std::uint32_t code) const {
  return xkb_state_key_get_one_sym(state_, code);
}

std::string Keyboard::key_get_utf8(std::uint32_t code) const {
  // The first call only measures, and the size leaves out the NUL. For "é" it is 2: the buffer
  // gets 3 bytes, the second call fills it, and the resize cuts the NUL off.
  const int size = xkb_state_key_get_utf8(state_, code, nullptr, 0);
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  xkb_state_key_get_utf8(state_, code, text.data(), text.size());
  text.resize(static_cast<std::size_t>(size));
  return text;
}

bool Keyboard::key_repeats(std::uint32_t code) const {
  return xkb_keymap_key_repeats(keymap_, code) != 0;
}

// A code the map lacks gives nullopt, and process_key_event then reports the raw code instead.
std::optional<input_types::PhysKeyCode> Keyboard::phys_code(std::uint32_t code) const {
  auto it = phys_map_.find(code);
  if (it == phys_map_.end()) return std::nullopt;
  return it->second;
}

// Looks the names up once per keymap so that modifiers and leds can query by number. The numbers
// hold for this keymap only.
Keyboard::Indices Keyboard::indices_of(xkb_keymap* keymap) {
  // A name the keymap lacks gives an invalid index, which is never active.
  Indices in;
  in.num_lock = xkb_keymap_led_get_index(keymap, XKB_LED_NAME_NUM);
  in.caps_lock = xkb_keymap_led_get_index(keymap, XKB_LED_NAME_CAPS);
  in.shift = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
  in.ctrl = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL);
  in.alt = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_ALT);
  in.logo = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_LOGO);
  return in;
}

bool Keyboard::mod_index_is_active(std::uint32_t index) const {
  // The comparison with 1 matters: an invalid index gives -1, which would count as true if
  // converted to bool.
  return xkb_state_mod_index_is_active(state_, index, XKB_STATE_MODS_EFFECTIVE) == 1;
}

bool Keyboard::led_is_active(const char* name) const {
  // A name the keymap lacks gives -1, which is not lit.
  return xkb_state_led_name_is_active(state_, name) == 1;
}

bool Keyboard::mod_is_active(const char* name) const {
  return xkb_state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) == 1;
}

// Effective modifiers include latched and locked ones, so a latched Shift is reported like a held
// one. Caps Lock and Num Lock are not reported here but through leds.
Modifiers Keyboard::modifiers() const {
  Modifiers mods;
  if (mod_index_is_active(indices_.shift)) mods |= Modifiers::SHIFT;
  if (mod_index_is_active(indices_.ctrl)) mods |= Modifiers::CTRL;
  if (mod_index_is_active(indices_.alt)) mods |= Modifiers::ALT;
  if (mod_index_is_active(indices_.logo)) mods |= Modifiers::SUPER;
  return mods;
}

KeyboardLedState Keyboard::leds() const {
  KeyboardLedState leds;
  if (xkb_state_led_index_is_active(state_, indices_.num_lock) == 1) {
    leds |= KeyboardLedState::NUM_LOCK;
  }
  if (xkb_state_led_index_is_active(state_, indices_.caps_lock) == 1) {
    leds |= KeyboardLedState::CAPS_LOCK;
  }
  return leds;
}

// Advances compose by one key press and returns the text to type or to preview. `code` supplies
// the plain text under the current modifiers, `keysym` drives the sequence.
FeedResult Keyboard::feed(std::uint32_t code, std::uint32_t keysym) {
  const bool was_composing = xkb_compose_state_get_status(compose_state_) == XKB_COMPOSE_COMPOSING;
  // The composed and cancelled cases leave the old preview behind, so it is dropped here once a
  // new sequence may start.
  if (!was_composing) composition_.clear();
  const bool had_composition = !composition_.empty();

  switch (feed_compose(compose_state_, label_, keysym)) {
    case XKB_COMPOSE_NOTHING:
      return {FeedResult::Kind::Nothing, key_get_utf8(code), keysym};
    case XKB_COMPOSE_COMPOSING: {
      if (composition_.empty()) {
        // The preview of a dead key is what the key gives when pressed twice
        // (dead acute twice is the spacing acute accent).
        xkb_compose_state_feed(compose_state_, keysym);
        // Dead acute fed twice usually completes a sequence, and its text becomes the preview. If
        // the pair completes nothing, the preview stays empty for now.
        if (xkb_compose_state_get_status(compose_state_) == XKB_COMPOSE_COMPOSED) {
          const int size = xkb_compose_state_get_utf8(compose_state_, nullptr, 0);
          if (size > 0) {
            std::string text(static_cast<std::size_t>(size) + 1, '\0');
            xkb_compose_state_get_utf8(compose_state_, text.data(), text.size());
            text.resize(static_cast<std::size_t>(size));
            composition_ = std::move(text);
          }
        }
        // Put the sequence back one key in.
        xkb_compose_state_reset(compose_state_);
        // The trial either ended the sequence or took it too far, so after the reset one feed
        // restores the position the user is really at.
        xkb_compose_state_feed(compose_state_, keysym);
      }
      // Adds the key's own text on later keys, or on the first when the trial gave nothing. A
      // first dead key with a preview is skipped, as its accent would otherwise show twice.
      if (composition_.empty() || had_composition) composition_ += key_get_utf8(code);
      // The Compose key has no text at all, so a space stands in and the preview is not empty
      // while a sequence goes on.
      if (composition_.empty()) composition_ = " ";
      return {FeedResult::Kind::Composing, composition_, 0};
    }
    case XKB_COMPOSE_COMPOSED: {
      std::string text;
      const int size = xkb_compose_state_get_utf8(compose_state_, nullptr, 0);
      if (size > 0) {
        text.assign(static_cast<std::size_t>(size) + 1, '\0');
        xkb_compose_state_get_utf8(compose_state_, text.data(), text.size());
        text.resize(static_cast<std::size_t>(size));
      }
      xkb_keysym_t composed = xkb_compose_state_get_one_sym(compose_state_);
      // A sequence may define text without a keysym. The keysym of the last key then takes its
      // place.
      if (composed == XKB_KEY_NoSymbol) composed = keysym;
      // Must follow the reads above, since a reset discards the composed text and keysym.
      xkb_compose_state_reset(compose_state_);
      return {FeedResult::Kind::Composed, std::move(text), composed};
    }
    case XKB_COMPOSE_CANCELLED:
      // The key that broke the sequence is used up with it and gives no text.
      xkb_compose_state_reset(compose_state_);
      return {FeedResult::Kind::Cancelled, {}, 0};
  }
  return {FeedResult::Kind::Nothing, {}, keysym};
}

// Advances the sequence like feed but without text or preview, for a caller that needs only the
// kind.
FeedResult::Kind Keyboard::feed_kind(std::uint32_t keysym) {
  // The compose state ends as `feed` leaves it: the preview `feed` makes of a
  // dead key puts the sequence back where it was.
  switch (feed_compose(compose_state_, label_, keysym)) {
    case XKB_COMPOSE_NOTHING:
      return FeedResult::Kind::Nothing;
    case XKB_COMPOSE_COMPOSING:
      return FeedResult::Kind::Composing;
    case XKB_COMPOSE_COMPOSED:
      xkb_compose_state_reset(compose_state_);
      return FeedResult::Kind::Composed;
    case XKB_COMPOSE_CANCELLED:
      xkb_compose_state_reset(compose_state_);
      return FeedResult::Kind::Cancelled;
  }
  return FeedResult::Kind::Nothing;
}

// Abandons a sequence in progress, as when the GUI takes a key for itself.
void Keyboard::reset_compose() {
  xkb_compose_state_reset(compose_state_);
  composition_.clear();
}

void Keyboard::update_mask(const StateMask& m) {
  // Every key sets the event's modifiers and then the stored ones back; with
  // no modifier held both are the mask in force, and the state stays as it is.
  if (applied_mask_ == m) return;
  // Sets the whole modifier and group state at once, so parts not meant to change must be passed
  // again with their present values.
  xkb_state_update_mask(state_, m.base_mods, m.latched_mods, m.locked_mods, m.base_group,
                        m.latched_group, m.locked_group);
  applied_mask_ = m;
}

// Besides applying the mask, keeps it as the one that restore_state_mask returns to and
// merge_current_xcb_modifiers builds on.
void Keyboard::update_state(const StateMask& mask) {
  logging::trace(kKeyboardLogTarget, "update_state({}) with mods {:#x}/{:#x}/{:#x}", label_,
                 mask.base_mods, mask.latched_mods, mask.locked_mods);
  update_mask(mask);
  state_mask_ = mask;
}

void Keyboard::restore_state_mask() { update_mask(state_mask_); }

// Puts an X11 event's modifiers in force without storing them, so that restore_state_mask can undo
// it. The core state does not tell held from locked modifiers, so the stored mask decides.
void Keyboard::merge_current_xcb_modifiers(std::uint16_t core_state) {
  logging::trace(kKeyboardLogTarget,
                 "merge_current_xcb_modifiers({}); state before={:#x}, mods={:#x}", label_,
                 state_mask_.base_mods, core_state);
  // With 0x12 stored as locked and a core state of 0x13, locked becomes 0x12 and base 0x01. The
  // split matters for leds, because lock LEDs normally follow locked modifiers and not held ones.
  const std::uint32_t locked = state_mask_.locked_mods & core_state;
  update_mask({core_state & ~locked, 0, locked, state_mask_.base_group, state_mask_.latched_group,
               state_mask_.locked_group});
}

}  // namespace window::keyboard
