// The key road of a window.

#include "gui/input/key-input.h"

#include "gui/input-map/input-map.h"
#include "gui/input/log-targets.h"
#include "gui/keys/normalize-key.h"
#include "gui/repaint/deferred-repaint.h"
#include "logging/log.h"

namespace gui::input {

namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using Kind = KeyCode::Kind;

using input_map::without_positional;

// Whether a held ALT sends the key to the pane early, inside key_event_impl. A sided bit is judged
// by its own option; ALT with no side needs both options off. With the defaults (left false, right
// true), LEFT_ALT gives true, while RIGHT_ALT and plain ALT give false.
bool alt_goes_to_pane(Modifiers mods, const KeyInputOptions& options) {
  if (mods.contains(Modifiers::LEFT_ALT) && !options.send_composed_key_when_left_alt_is_pressed) {
    return true;
  }
  if (mods.contains(Modifiers::RIGHT_ALT) && !options.send_composed_key_when_right_alt_is_pressed) {
    return true;
  }
  const Modifiers alt_bits = mods & (Modifiers::ALT | Modifiers::LEFT_ALT | Modifiers::RIGHT_ALT);
  return alt_bits == Modifiers::ALT && !options.send_composed_key_when_left_alt_is_pressed &&
         !options.send_composed_key_when_right_alt_is_pressed;
}

}  // namespace

KeyInputOptions KeyInputOptions::from(const config::Config& config) {
  KeyInputOptions o;
  o.debug_key_events = config.debug_key_events;
  o.enable_kitty_keyboard = config.enable_kitty_keyboard;
  o.send_composed_key_when_left_alt_is_pressed = config.send_composed_key_when_left_alt_is_pressed;
  o.send_composed_key_when_right_alt_is_pressed = config.send_composed_key_when_right_alt_is_pressed;
  o.scroll_to_bottom_on_input = config.scroll_to_bottom_on_input;
  o.hide_mouse_cursor_when_typing = config.hide_mouse_cursor_when_typing;
  o.swap_backspace_and_delete = config.swap_backspace_and_delete;
  return o;
}

// Apart from `now`, the arguments are kept as references and must outlive this object. The instant
// is fixed for the whole event, so the leader check, table expiry and restarted timeouts all agree
// on the time.
KeyInput::KeyInput(KeyInputState& state, const BindingLookup& bindings,
                   const KeyInputOptions& options, KeyInputWindow& window,
                   repaint::NextFrameDeadline& deadline, Instant now)
    : state_(state),
      bindings_(bindings),
      options_(options),
      window_(window),
      deadline_(deadline),
      now_(now) {}

// The hook refreshes the title as well as the frame. Both event entry points take this answer once
// and pass it down, so one event sees the same leader state for each form of its key.
bool KeyInput::check_leader() {
  repaint::DeferredRepaintHooks hooks;
  hooks.has_window = true;
  hooks.invalidate = [this] {
    window_.update_title();
    window_.repaint();
  };
  return repaint::check_deferred_repaint(state_.leader_active_until, deadline_, now_, hooks);
}

void KeyInput::leader_done() {
  state_.leader_active_until.reset();
  window_.update_title();
  window_.repaint();
}

template <class Event>
void KeyInput::log_event(const Event& event, bool leader_active) const {
  const logging::Level level =
      options_.debug_key_events ? logging::Level::Info : logging::Level::Trace;
  // The event's text is made only when it is logged: every key passes here.
  if (!logging::enabled(level, kKeyEventLogTarget)) return;
  logging::log(level, kKeyEventLogTarget, "key_event {} {}", event.debug_text(),
               leader_active ? "LEADER" : "");
}

// No value means the protocol is off or the program did not ask for it, and the caller falls back
// to key_down or key_up. An empty string is a different answer: the event is dealt with and there
// is nothing to write.
std::optional<std::string> KeyInput::encode_kitty_input(const mux::Pane& pane,
                                                        const input_types::KeyEvent& event) const {
  if (!options_.enable_kitty_keyboard) return std::nullopt;
  const std::uint8_t flags = pane.keyboard_encoding_flags();
  if (flags == 0) return std::nullopt;
  return event.encode_kitty(input_types::KeyboardProtocolFlags::from_bits(flags));
}

void KeyInput::after_send(const mux::Pane& pane, const KeyCode& key, bool is_down) {
  // A key sent to the program changes nothing on screen by itself: what it
  // shows comes with the program's answer, and a frame painted for the key
  // would only hold that one up. Scrolling back to the bottom repaints when
  // it moves the view.
  if (key.is_modifier() || !is_down) return;
  window_.await_answer();
  if (!window_.has_overlay(pane.pane_id()) && options_.scroll_to_bottom_on_input) {
    window_.scroll_to_bottom(pane);
  }
  if (options_.hide_mouse_cursor_when_typing) window_.hide_pointer();
}

// Bindings and the modal are tried on presses only; what follows them can send an ALT key straight
// to the pane. False leaves the key to the caller: raw_key_event tries its next form, key_event
// goes on to the pane. Raw calls pass a null `key_event`.
bool KeyInput::key_event_impl(const std::shared_ptr<mux::Pane>& pane, const KeyCode& key,
                              Modifiers mods, bool leader_active, bool is_cooked, bool is_down,
                              const input_types::KeyEvent* key_event) {
  const Modifiers leader_mod = leader_active ? Modifiers::LEADER : Modifiers::NONE;
  if (is_down) {
    // While the leader is active its own key is not caught here, so a second press does not
    // restart the timeout but is looked up with LEADER added, like other keys.
    if (!leader_active) {
      if (auto leader = bindings_.leader();
          leader && key == leader->key && without_positional(mods) == leader->mods) {
        state_.leader_active_until = now_ + leader->timeout;
        window_.update_title();
        // The leader may run out with no further key arriving, so a frame is requested for that
        // moment.
        window_.repaint_at(*state_.leader_active_until);
        return true;
      }
    }

    if (is_cooked) {
      if (auto modal = window_.modal()) {
        if (auto code = keys::normalize_key_code(key, options_.swap_backspace_and_delete);
            code && !code->is(Kind::Composed)) {
          auto consumed = modal->key_down(*code, without_positional(mods));
          if (!consumed) {
            logging::error(kKeyEventLogTarget, "Error dispatching key to modal: {}",
                           consumed.error().to_string());
            // A failed modal still consumes the key, which keeps it from running a binding or
            // being typed into the pane behind the modal.
            return true;
          }
          if (*consumed) return true;
        }
      }
    }

    // LEADER is added for lookups only; the pane is sent `mods`, without it.
    const Modifiers mods2 = mods | leader_mod;
    std::optional<KeyLookupResult> found;
    // The overlay's stack goes before the window's, and the default table comes last. The first
    // hit ends the search, including a Nop made up by a prevent-fallback table.
    if (KeyTableState* overlay = window_.overlay_key_tables(pane->pane_id())) {
      found = overlay->lookup_key(bindings_, key, mods2, is_cooked, now_);
    }
    if (!found) found = state_.key_tables.lookup_key(bindings_, key, mods2, is_cooked, now_);
    if (!found) {
      if (auto entry = bindings_.lookup_key(key, mods2, std::nullopt)) {
        found = KeyLookupResult{std::move(*entry), std::nullopt};
      }
    }
    if (found) {
      if (options_.debug_key_events && logging::enabled(logging::Level::Info, kKeyEventLogTarget)) {
        logging::info(kKeyEventLogTarget, "{}{} {} -> perform {}",
                      found->table ? "table:" + *found->table + " " : std::string(),
                      key.debug_text(), mods2.debug_text(), found->entry.action);
      }
      // Popped before the action runs: if the action activates a one-shot table, popping
      // afterwards would remove that new table before it had served a key.
      state_.key_tables.pop_one_shot();
      // Errors of actions started by a key are dropped: the key counts as handled.
      auto outcome = window_.perform_key_assignment(pane, found->entry.action);
      // Unhandled and RouteToPane fall through, so the key can still reach the pane. With the
      // leader active, the next check returns false and key_event ends the leader.
      if (!outcome || *outcome == AssignmentOutcome::Handled) {
        window_.repaint();
        if (leader_active) leader_done();
        return true;
      }
    }
  }

  // Raw forms stop here, so a key that matches no binding is sent to the pane at most from its
  // cooked event.
  if (leader_active || !is_cooked) return false;
  if (!alt_goes_to_pane(mods, options_)) return false;
  auto code = keys::normalize_key_code(key, options_.swap_backspace_and_delete);
  // Composed text is left to key_event, which writes it as a string.
  if (!code || code->is(Kind::Composed)) return false;

  if (key_event != nullptr) {
    if (auto text = encode_kitty_input(*pane, *key_event)) {
      if (options_.debug_key_events) {
        logging::info(kKeyEventLogTarget, "kitty: Encoded input as <{} bytes>", text->size());
      }
      // An event the program did not ask for (a release, say) encodes to nothing.
      if (!text->empty()) (void)pane->write_input(*text);
      after_send(*pane, key, is_down);
      // True even when the encoding was empty; otherwise key_event would process the same event
      // again.
      return true;
    }
  }
  if (options_.debug_key_events) {
    logging::info(kKeyEventLogTarget, "{} {} -> send to pane {} {}", key.debug_text(),
                  mods.debug_text(), code->debug_text(), mods.debug_text());
  }
  auto sent = is_down ? pane->key_down(*code, mods) : pane->key_up(*code, mods);
  if (!sent) return false;
  after_send(*pane, key, is_down);
  return true;
}

// Offers the physical key, the raw code and the mapped key in turn, stopping at the first one
// consumed. Leader and modifier tracking come before the pane check, so they stay current in a
// window without a pane.
void KeyInput::raw_key_event(const input_types::RawKeyEvent& event,
                             const std::shared_ptr<mux::Pane>& pane) {
  const bool leader_active = check_leader();
  log_event(event, leader_active);
  const auto seen = std::make_pair(event.modifiers, event.leds);
  // Nothing is stored before the first event, and an empty optional differs from any pair, so that
  // event also notifies the window.
  if (state_.modifiers_and_leds != seen) {
    state_.modifiers_and_leds = seen;
    window_.modifiers_changed();
  }
  if (!pane) return;

  auto offer = [&](const KeyCode& key) {
    return key_event_impl(pane, key, event.modifiers, leader_active, false, event.key_is_down,
                          nullptr);
  };
  std::optional<KeyCode> physical;
  if (event.key.is(Kind::Physical)) {
    physical = event.key;
  } else if (event.phys_code) {
    physical = KeyCode::Physical(*event.phys_code);
  }
  const KeyCode raw = event.key.is(Kind::RawCode) ? event.key : KeyCode::RawCode(event.raw_code);
  bool handled = physical && offer(*physical);
  if (!handled) handled = offer(raw);
  // A mapped key equal to a form already offered is skipped, so it is not looked up twice. An
  // event whose key is itself a raw code, with no physical code, is offered once.
  if (!handled && event.key != raw && (!physical || event.key != *physical)) {
    handled = offer(event.key);
  }
  if (handled) event.set_handled();
}

void KeyInput::key_event(const input_types::KeyEvent& event, const std::shared_ptr<mux::Pane>& pane) {
  if (!pane) return;
  const bool leader_active = check_leader();
  log_event(event, leader_active);
  if (key_event_impl(pane, event.key, event.modifiers, leader_active, true, event.key_is_down,
                     &event)) {
    return;
  }
  // A press that nothing consumed is unknown to the tables, which ends the until-unknown
  // activations on top. Releases leave the stack alone.
  if (event.key_is_down) state_.key_tables.pop_until_unknown();

  auto code = keys::normalize_key_code(event.key, options_.swap_backspace_and_delete);
  if (!code) return;
  if (const std::string* text = code->as_composed()) {
    // Text is written once, on the press; its release has nothing to send.
    if (!event.key_is_down) return;
    // An unbound key after the leader ends the leader and is swallowed, not typed.
    if (leader_active) {
      leader_done();
      return;
    }
    state_.key_tables.pop_one_shot();
    if (options_.debug_key_events) {
      logging::info(kKeyEventLogTarget, "send to pane string=<{} bytes>", text->size());
    }
    if (auto sent = pane->write_input(*text); !sent) {
      logging::error(kKeyEventLogTarget, "failed to send composed text to pane: {}",
                     sent.error().to_string());
    }
    if (options_.scroll_to_bottom_on_input) window_.scroll_to_bottom(*pane);
    window_.repaint();
    return;
  }

  // Modifiers are left out so that pressing SHIFT on the way to a LEADER and SHIFT binding ends
  // neither the leader nor a one-shot table.
  if (event.key_is_down && !code->is_modifier()) {
    if (leader_active) {
      leader_done();
      return;
    }
    state_.key_tables.pop_one_shot();
  }
  if (auto modal = window_.modal()) {
    if (event.key_is_down) (void)modal->key_down(*code, event.modifiers);
    // Whatever the modal answers, the key stops here; releases are dropped.
    return;
  }
  if (auto text = encode_kitty_input(*pane, event)) {
    if (options_.debug_key_events) {
      logging::info(kKeyEventLogTarget, "kitty: Encoded input as <{} bytes>", text->size());
    }
    // An empty encoding skips the write but still reaches after_send; a failed write does not.
    if (!text->empty() && !pane->write_input(*text)) return;
  } else {
    if (options_.debug_key_events) {
      logging::info(kKeyEventLogTarget, "send to pane {} key={} mods={}",
                    event.key_is_down ? "DOWN" : "UP", code->debug_text(),
                    event.modifiers.debug_text());
    }
    auto sent = event.key_is_down ? pane->key_down(*code, event.modifiers)
                                  : pane->key_up(*code, event.modifiers);
    if (!sent) return;
  }
  after_send(*pane, *code, event.key_is_down);
}

}  // namespace gui::input
