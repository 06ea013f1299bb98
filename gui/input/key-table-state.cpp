// The key-table stack.

#include "gui/input/key-table-state.h"

#include <chrono>

namespace gui::input {

namespace {

Instant after(Instant now, std::uint64_t milliseconds) {
  return now + std::chrono::milliseconds(milliseconds);
}

}  // namespace

void KeyTableState::activate(const config::ActivateKeyTable& args, Instant now) {
  // Replacing swaps only the top: activating c over [a, b] gives [a, c]. On an empty stack it is a
  // plain push.
  if (args.replace_current && !stack_.empty()) stack_.pop_back();
  KeyTableStateEntry entry;
  entry.name = args.name;
  // The length is kept beside the end so that lookup_key can restart it. Without a timeout,
  // `expiration` stays empty and the activation does not expire.
  entry.timeout_milliseconds = args.timeout_milliseconds;
  if (args.timeout_milliseconds) entry.expiration = after(now, *args.timeout_milliseconds);
  entry.one_shot = args.one_shot;
  entry.until_unknown = args.until_unknown;
  entry.prevent_fallback = args.prevent_fallback;
  stack_.push_back(std::move(entry));
}

std::optional<KeyLookupResult> KeyTableState::lookup_key(const BindingLookup& bindings,
                                                          const input_types::KeyCode& key,
                                                          input_types::Modifiers mods,
                                                          bool synthesize_nop, Instant now) {
  // The end itself counts as expired: 1000 ms activated at 5000 is gone at 6000, while a bound key
  // at 5999 moves the end to 6999.
  while (!stack_.empty() && stack_.back().expiration && *stack_.back().expiration <= now) {
    stack_.pop_back();
  }
  std::optional<KeyLookupResult> result;
  // Only counted during the walk, since popping would invalidate `it`. A miss also leaves these
  // activations in place for the next form of the key. With [a, u], u until-unknown and the key
  // bound in a, the count is 1 and u is popped.
  std::size_t passed_until_unknown = 0;
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
    if (auto entry = bindings.lookup_key(key, mods, it->name)) {
      if (it->timeout_milliseconds) it->expiration = after(now, *it->timeout_milliseconds);
      result = KeyLookupResult{std::move(*entry), it->name};
      break;
    }
    if (it->until_unknown) ++passed_until_unknown;
    if (it->prevent_fallback) {
      if (!synthesize_nop) return std::nullopt;
      result = KeyLookupResult{config::KeyTableEntry{config::KeyAssignment::Kind::Nop}, it->name};
      break;
    }
  }
  if (!result) return std::nullopt;
  for (std::size_t i = 0; i < passed_until_unknown && !stack_.empty(); ++i) stack_.pop_back();
  return result;
}

void KeyTableState::pop_until_unknown() {
  while (!stack_.empty() && stack_.back().until_unknown) stack_.pop_back();
}

void KeyTableState::pop_one_shot() {
  if (!stack_.empty() && stack_.back().one_shot) stack_.pop_back();
}

}  // namespace gui::input
