#pragma once

// Helpers for the input parser tests.

#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "vantile/input/input-parser.h"

namespace vantile::test_support {

using input_types::KeyCode;
using input_types::Modifiers;
using input_types::term_keys::KeyEvent;

inline InputEvent key(KeyCode code, Modifiers mods = Modifiers::NONE) {
  return InputEvent::key(code, mods);
}

inline std::string hex(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) out += fmt::format("{:02x} ", b);
  if (!out.empty()) out.pop_back();
  return out;
}

// Events in a readable form for failure messages. Unlike debug_text it
// shows characters and pasted text: these are test inputs, not user secrets.
inline std::string debug(const std::vector<InputEvent>& events) {
  std::string out;
  for (const InputEvent& e : events) {
    if (!out.empty()) out += ", ";
    if (const KeyEvent* k = e.as_key(); k && k->key.as_char()) {
      out += fmt::format("Char(U+{:04X}) {}", static_cast<unsigned>(*k->key.as_char()),
                         k->modifiers.debug_text());
    } else if (const std::string* p = e.as_paste()) {
      out += fmt::format("Paste({})", hex(*p));
    } else {
      out += e.debug_text();
    }
  }
  return out;
}

// Feeds `bytes` in two parts, split at every position, with more input
// announced for the first part; and once more byte by byte. Reports each
// run's events and how the input was cut.
inline void parse_split_everywhere(
    const std::string& bytes,
    const std::function<void(const std::vector<InputEvent>&, const std::string&)>& check) {
  for (std::size_t split = 1; split < bytes.size(); ++split) {
    InputParser parser;
    auto events = parser.parse_as_vec(bytes.substr(0, split), true);
    auto rest = parser.parse_as_vec(bytes.substr(split), false);
    events.insert(events.end(), rest.begin(), rest.end());
    check(events, fmt::format("split at {}", split));
  }
  InputParser parser;
  std::vector<InputEvent> events;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto got = parser.parse_as_vec(bytes.substr(i, 1), i + 1 < bytes.size());
    events.insert(events.end(), got.begin(), got.end());
  }
  check(events, "byte by byte");
}

}  // namespace vantile::test_support
