#pragma once

// Texts in which a set of rules found no link: a row whose colours changed
// but whose text did not (a marker recoloured, a prompt redrawn the same) is
// not matched against the rules again. A fixed number of slots, chosen by
// the text's hash, each keeping the last text that hashed there; rules other
// than those it was filled under empty it.
//
//   LinkFreeTexts memo;
//   memo.use_rules(rules);                     // before each use
//   if (!memo.contains(text)) { ...match...; if (none) memo.insert(text); }

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "surface/hyperlink-rules/rule.h"

namespace surface {

class LinkFreeTexts {
 public:
  // Forgets every text when `rules` differ from those it holds texts for.
  void use_rules(std::span<const Rule> rules);
  bool contains(std::string_view text) const;
  void insert(std::string_view text);
  void clear() { slots_.fill(std::nullopt); }

 private:
  static constexpr std::size_t kSlots = 64;
  static std::size_t slot_of(std::string_view text);
  std::array<std::optional<std::string>, kSlots> slots_{};
  std::vector<Rule> rules_;
};

}  // namespace surface
