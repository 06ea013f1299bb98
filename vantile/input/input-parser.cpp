/*
 * Decodes terminal input in a loop over one buffer: parse appends bytes, and each pass of process
 * takes something off the front or stops to wait. The state steers the pass: while Pasting, just
 * the end marker is looked for, and PendingEscape turns the next key into its Alt form. Mouse
 * reports are tried before the key map, which would otherwise read their ESC [ as Alt [. Key-map
 * and character events pass through deliver, which may change the state, while mouse and paste
 * events go straight to the callback.
 */
#include "vantile/input/input-parser.h"

#include <utility>

#include "logging/log.h"
#include "utf8/validate.h"
#include "vantile/input/input-key-map.h"
#include "vantile/input/leading-mouse-report.h"
#include "vantile/log-targets.h"

namespace vantile {

using input_types::KeyCode;
using input_types::Modifiers;
using input_types::term_keys::KeyEvent;
namespace {

constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr std::size_t kInitialBufferCapacity = 16;

bool is_key(const InputEvent& event, const KeyCode& code, Modifiers mods) {
  const KeyEvent* key = event.as_key();
  return key != nullptr && key->key == code && key->modifiers == mods;
}

// The first parser pays for building the map. A local static is initialised once even when threads
// race, and the const map is then only read.
std::shared_ptr<const KeyMap<InputEvent>> shared_key_map() {
  static const auto map = std::make_shared<const KeyMap<InputEvent>>(build_input_key_map());
  return map;
}

}  // namespace

InputParser::InputParser() : key_map_(shared_key_map()), buffer_(kInitialBufferCapacity) {}

void InputParser::parse(std::string_view bytes, const Callback& callback,
                        bool more_input_may_follow) {
  // Empty `bytes` still run the loop: after an ESC held back by a call that announced more input,
  // an empty call announcing none delivers it as Escape.
  buffer_.extend_with(bytes);
  process(callback, more_input_may_follow);
}

std::vector<InputEvent> InputParser::parse_as_vec(std::string_view bytes,
                                                  bool more_input_may_follow) {
  std::vector<InputEvent> events;
  parse(
      bytes, [&](InputEvent e) { events.push_back(std::move(e)); }, more_input_may_follow);
  return events;
}

void InputParser::process(const Callback& callback, bool more) {
  while (!buffer_.empty()) {
    if (state_ == State::Pasting) {
      if (!step_pasting(callback)) return;
      continue;
    }
    if (state_ == State::Normal && buffer_.bytes()[0] == '\x1b') {
      const Step step = step_mouse(callback, more);
      if (step == Step::Wait) return;
      if (step == Step::Continue) continue;
    }
    if (!step_key(callback, more)) return;
  }
}

bool InputParser::step_pasting(const Callback& callback) {
  // The offset stays within the buffer because a paste in progress only gains bytes until its
  // marker is found.
  const auto end = buffer_.find_subsequence(paste_search_offset_, kPasteEnd);
  if (!end) {
    // Keep the last few bytes in the search: the end marker may be split.
    paste_search_offset_ =
        buffer_.size() > kPasteEnd.size() ? buffer_.size() - kPasteEnd.size() : 0;
    return false;
  }
  // bytes() is a view of the buffer, so the text has to be copied out before advance erases it.
  std::string text = utf8::replace_invalid(buffer_.bytes().substr(0, *end));
  buffer_.advance(*end + kPasteEnd.size());
  state_ = State::Normal;
  paste_search_offset_ = 0;
  callback(InputEvent::paste(std::move(text)));
  return true;
}

InputParser::Step InputParser::step_mouse(const Callback& callback, bool more) {
  if (auto report = leading_mouse_report(buffer_.bytes())) {
    buffer_.advance(report->length);
    callback(std::move(report->event));
    return Step::Continue;
  }
  // The start of an SGR mouse report waits for the rest of it.
  if (more && buffer_.size() > 2 && buffer_.bytes().starts_with("\x1b[<")) return Step::Wait;
  return Step::NotMouse;
}

bool InputParser::step_key(const Callback& callback, bool more) {
  const auto match = key_map_->lookup(buffer_.bytes(), more);
  using MatchKind = KeyMapMatch<InputEvent>::Kind;
  switch (match.kind) {
    case MatchKind::Exact: {
      // A lone ESC followed by more bytes may be the Alt prefix of the next key.
      if (state_ == State::Normal &&
          is_key(*match.value, KeyCode::Char(KeyCode::kEscape), Modifiers::NONE) &&
          buffer_.size() > match.length) {
        // The ESC is consumed without an event and settled by deliver. In ESC ESC [ A the first
        // ESC is held here, then ESC [ A comes out as Alt Up.
        state_ = State::PendingEscape;
        buffer_.advance(match.length);
        return true;
      }
      buffer_.advance(match.length);
      deliver(*match.value, callback);
      return true;
    }
    case MatchKind::Extendable:
      // lookup answers Extendable only when `more` is true. The bytes stay in front and are looked
      // up again, as a whole, on the next call.
      if (more) return false;
      buffer_.advance(match.length);
      deliver(*match.value, callback);
      return true;
    case MatchKind::Ambiguous:
      if (more) return false;
      break;
    case MatchKind::None:
      break;
  }

  const std::string_view bytes = buffer_.bytes();
  if (auto decoded = decode_leading_char(bytes)) {
    buffer_.advance(decoded->second);
    deliver(InputEvent::key(KeyCode::Char(decoded->first)), callback);
    return true;
  }
  if (starts_invalid_utf8(bytes)) {
    // No later byte can make this a character; waiting would block all input.
    logging::debug(kInputLogTarget, "dropping an input byte that cannot start a character");
    buffer_.advance(1);
    return true;
  }
  return false;  // an incomplete character waits for its remaining bytes
}

void InputParser::deliver(InputEvent event, const Callback& callback) {
  const bool paste_start =
      event.as_key() != nullptr && event.as_key()->key.is(KeyCode::Kind::InternalPasteStart);
  if (state_ == State::PendingEscape) {
    if (paste_start) {
      // A paste has no Alt form, so the held ESC goes out first as a key of its own.
      callback(InputEvent::key(KeyCode::Char(KeyCode::kEscape)));
      state_ = State::Pasting;
      paste_search_offset_ = 0;
      return;
    }
    if (KeyEvent* key = event.as_key()) {
      state_ = State::Normal;
      // Modifiers the key already has are kept: ESC before a Shift Up sequence gives Shift Alt Up.
      key->modifiers |= Modifiers::ALT;
      callback(std::move(event));
      return;
    }
    state_ = State::Normal;
    callback(InputEvent::key(KeyCode::Char(KeyCode::kEscape)));
    callback(std::move(event));
    return;
  }
  if (state_ == State::Normal && paste_start) {
    state_ = State::Pasting;
    paste_search_offset_ = 0;
    return;
  }
  callback(std::move(event));
}

}  // namespace vantile
