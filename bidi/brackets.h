#pragma once

// Paired brackets: the table lookup and the stack that pairs brackets within
// one isolating run sequence.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "bidi/unicode-tables.h"

namespace bidi {

using tables::BracketType;

struct BracketInfo {
  char32_t paired_bracket;
  BracketType type;
};

// The bracket table entry of a code point, if it is a paired bracket.
std::optional<BracketInfo> lookup_bracket(char32_t code_point);

// Whether `closing` closes an opening bracket whose paired bracket is
// `expected`, counting U+232A and U+3009 as the same (canonical equivalents).
bool brackets_match(char32_t expected, char32_t closing);

// Sequence positions of an opening bracket and its closing bracket.
struct Pair {
  std::size_t opening;
  std::size_t closing;

  friend bool operator==(const Pair&, const Pair&) = default;
};

class BracketStack {
 public:
  static constexpr std::size_t capacity = 63;

  // Empties the stack and the pair list (keeps the pair list's storage).
  void clear();

  bool full() const { return depth_ == capacity; }
  std::size_t depth() const { return depth_; }

  // Records an opening bracket; returns false (and changes nothing) when the
  // stack is full.
  bool push(char32_t closing_bracket, std::size_t position);

  // Looks for the entry nearest the top that `closing` closes; on a match adds
  // the pair, drops that entry and all above it and returns true.
  bool seek_matching_open_bracket(char32_t closing, std::size_t position);

  // Pairs found so far, in the order they were closed.
  std::vector<Pair>& pairs() { return pairs_; }
  const std::vector<Pair>& pairs() const { return pairs_; }

  char32_t closing_bracket(std::size_t entry) const { return closing_bracket_[entry]; }
  std::size_t position(std::size_t entry) const { return position_[entry]; }

 private:
  std::array<char32_t, capacity> closing_bracket_ = filled_with_space();
  std::array<std::size_t, capacity> position_{};
  std::size_t depth_ = 0;
  std::vector<Pair> pairs_;

  static constexpr std::array<char32_t, capacity> filled_with_space() {
    std::array<char32_t, capacity> result{};
    result.fill(U' ');
    return result;
  }
};

}  // namespace bidi

// "Pair{3,7}".
template <>
struct fmt::formatter<bidi::Pair> {
  constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
  auto format(const bidi::Pair& pair, fmt::format_context& ctx) const {
    return fmt::format_to(ctx.out(), "Pair{{{},{}}}", pair.opening, pair.closing);
  }
};

// "BracketStack{closing_bracket: [')'], position: [2], depth: 1, pairs: []}";
// only the live entries are shown.
template <>
struct fmt::formatter<bidi::BracketStack> {
  constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
  format_context::iterator format(const bidi::BracketStack& stack, fmt::format_context& ctx) const;
};
