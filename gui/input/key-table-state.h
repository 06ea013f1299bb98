#pragma once

// A stack of activated key tables: the window has one, and so has each
// overlay. A key is looked up from the top activation down; activations
// expire after their timeout (restarted by each key they bind), one-shot
// activations end after one key, until-unknown ones at the first key they
// do not bind, and prevent-fallback ones keep unbound keys from the tables
// below. Time is passed in, so the stack is tested with a made-up clock.
//
//   stack.activate(args, now);
//   if (auto hit = stack.lookup_key(bindings, key, mods, true, now)) perform(hit->entry.action);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/actions/assignment-records.h"
#include "gui/input/binding-lookup.h"
#include "gui/repaint/next-frame.h"

namespace gui::input {

using repaint::Instant;

struct KeyTableStateEntry {
  std::string name;
  std::optional<std::uint64_t> timeout_milliseconds;
  std::optional<Instant> expiration;
  bool one_shot = false;
  bool until_unknown = false;
  bool prevent_fallback = false;
};

// A binding found for a key; `table` is the key table it came from, none
// for the default table.
struct KeyLookupResult {
  config::KeyTableEntry entry;
  std::optional<std::string> table;
};

class KeyTableState {
 public:
  void activate(const config::ActivateKeyTable& args, Instant now);
  // Drops expired activations from the top, then walks the stack. With
  // `synthesize_nop`, a prevent-fallback table that does not bind the key
  // answers Nop in its own name; without it the walk stops with nothing.
  std::optional<KeyLookupResult> lookup_key(const BindingLookup& bindings,
                                            const input_types::KeyCode& key,
                                            input_types::Modifiers mods, bool synthesize_nop,
                                            Instant now);
  void pop_until_unknown();
  void pop_one_shot();
  void pop() {
    if (!stack_.empty()) stack_.pop_back();
  }
  void clear() { stack_.clear(); }

  bool empty() const { return stack_.empty(); }
  // Top last.
  std::vector<KeyTableStateEntry>& entries() { return stack_; }
  const std::vector<KeyTableStateEntry>& entries() const { return stack_; }

 private:
  std::vector<KeyTableStateEntry> stack_;
};

}  // namespace gui::input
