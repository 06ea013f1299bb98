#pragma once

// Texts in which a set of rules found no link, remembered by a hash of the
// text: a row whose colours changed but whose text did not (a marker
// recoloured, a prompt redrawn the same) is not matched against the rules
// again. A fixed number of slots, each keeping the last text that hashed
// there; rules other than those it was filled under empty it.
//
//   LinkFreeTexts memo;
//   memo.use_rules(rules);                     // before each use
//   if (!memo.contains(text)) { ...match...; if (none) memo.insert(text); }

#include <array>
#include <cstdint>
#include <span>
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
  void clear() { slots_.fill(0); }

 private:
  static constexpr std::size_t kSlots = 64;
  static std::uint64_t key_of(std::string_view text);
  std::array<std::uint64_t, kSlots> slots_{};
  std::vector<Rule> rules_;
};

}  // namespace surface
