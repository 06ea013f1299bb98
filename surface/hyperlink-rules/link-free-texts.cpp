/*
 * Keeps one text per hash slot and compares the whole string on lookup, so a collision costs a
 * repeated match and cannot give a wrong hit.
 */
#include "surface/hyperlink-rules/link-free-texts.h"

#include <algorithm>
#include <functional>

namespace surface {

void LinkFreeTexts::use_rules(std::span<const Rule> rules) {
  // Order counts too: the same rules rearranged also empty the slots.
  if (std::ranges::equal(rules, rules_)) return;
  rules_.assign(rules.begin(), rules.end());
  clear();
}

std::size_t LinkFreeTexts::slot_of(std::string_view text) {
  return std::hash<std::string_view>{}(text) % kSlots;
}

bool LinkFreeTexts::contains(std::string_view text) const {
  const std::optional<std::string>& slot = slots_[slot_of(text)];
  return slot && *slot == text;
}

void LinkFreeTexts::insert(std::string_view text) {
  // A slot keeps its buffer for the next text that hashes there.
  std::optional<std::string>& slot = slots_[slot_of(text)];
  if (slot) {
    slot->assign(text);
  } else {
    slot.emplace(text);
  }
}

}  // namespace surface
