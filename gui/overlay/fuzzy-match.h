#pragma once

// The fuzzy filter of the list overlays (launcher, input selector). A
// pattern is white-space separated terms, each of which must match: a plain
// term matches its characters in order with gaps allowed, `'term` as a
// substring, `^term` at the start, `term$` at the end, `!term` only when the
// text does not contain it; `\` makes the next character plain. Case is
// ignored and both sides are Unicode-normalised (NFKC with case folding).
// Higher scores are better matches: consecutive characters and characters
// at word starts count more. A parsed pattern is read-only and may be shared
// by threads; each thread folds texts in a scratch of its own.
//
//   FuzzyPattern pattern("lau ^new");
//   std::optional<int> score = pattern.score("New Tab (domain `local`)");

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gui::overlay {

// The buffers one thread folds texts into, kept between calls.
struct FuzzyScratch {
  std::string bytes;
  std::u32string folded;
};

class FuzzyPattern {
 public:
  explicit FuzzyPattern(std::string_view pattern);
  // None when the text does not match every term.
  std::optional<int> score(std::string_view text) const;
  std::optional<int> score(std::string_view text, FuzzyScratch& scratch) const;
  // The same score as an unsigned number that orders alike: the modals'
  // match records hold these, with the largest value kept for exact hits.
  std::optional<std::uint32_t> score_unsigned(std::string_view text, FuzzyScratch& scratch) const;
  bool empty() const { return terms_.empty(); }

 private:
  enum class Kind : std::uint8_t { Fuzzy, Substring, Prefix, Suffix, Exact };
  struct Term {
    Kind kind = Kind::Fuzzy;
    bool negated = false;
    std::u32string text;
  };
  // Lower-case ASCII of the plain fuzzy terms, when every term is ASCII:
  // an ASCII text that lacks one of them in order is turned down before it
  // is folded.
  std::vector<std::string> ascii_fuzzy_terms_;
  std::vector<Term> terms_;
};

// Indices of the texts that match, best score first, equal scores in their
// given order. Scored in parallel (parallel-match.h).
std::vector<std::size_t> fuzzy_filter(std::string_view pattern,
                                      const std::vector<std::string_view>& texts);

}  // namespace gui::overlay
