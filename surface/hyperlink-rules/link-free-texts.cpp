#include "surface/hyperlink-rules/link-free-texts.h"

#include <algorithm>
#include <functional>

namespace surface {

void LinkFreeTexts::use_rules(std::span<const Rule> rules) {
  if (std::ranges::equal(rules, rules_)) return;
  rules_.assign(rules.begin(), rules.end());
  clear();
}

std::uint64_t LinkFreeTexts::key_of(std::string_view text) {
  // 0 marks an empty slot.
  const std::uint64_t h = std::hash<std::string_view>{}(text);
  return h == 0 ? 1 : h;
}

bool LinkFreeTexts::contains(std::string_view text) const {
  const std::uint64_t key = key_of(text);
  return slots_[key % kSlots] == key;
}

void LinkFreeTexts::insert(std::string_view text) {
  const std::uint64_t key = key_of(text);
  slots_[key % kSlots] = key;
}

}  // namespace surface
