/*
 * Filters and ranks texts against a typed pattern. The FuzzyPattern constructor splits the pattern
 * at blanks into folded terms; score folds a text the same way and adds up the terms' points,
 * giving nothing as soon as one term rules the text out. fuzzy_filter runs this through
 * parallel_match and sorts the hits by falling score. Scoring writes to nothing but the scratch it
 * is given, so threads can share a pattern if each brings its own.
 */
#include "gui/overlay/fuzzy-match.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>

#include "gui/overlay/parallel-match.h"
#include "utf8/decode.h"

namespace gui::overlay {

namespace {

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Whether the characters of `term` (lower case) occur in order in `text`.
bool has_in_order(std::string_view text, std::string_view term) {
  std::size_t t = 0;
  for (char c : text) {
    if (ascii_lower(c) == term[t] && ++t == term.size()) return true;
  }
  return term.empty();
}

// Leaves the comparable form of `text` in scratch.folded, reusing its storage between calls.
// Pattern terms and texts must both pass through here, or they would not compare equal.
void fold_into(std::string_view text, FuzzyScratch& scratch) {
  std::u32string& out = scratch.folded;
  out.clear();
  // ASCII folds to its lower case; most names are ASCII, and utf8proc
  // allocates for every call.
  if (is_ascii(text)) {
    for (char c : text) out.push_back(static_cast<char32_t>(ascii_lower(c)));
    return;
  }
  // utf8proc reads up to a NUL, which a string_view need not end with, hence the copy.
  scratch.bytes.assign(text);
  auto* folded = utf8proc_NFKC_Casefold(reinterpret_cast<const utf8proc_uint8_t*>(scratch.bytes.c_str()));
  // utf8proc returns null for invalid UTF-8; the text is then decoded as it stands, without
  // folding. Otherwise the buffer is malloc'ed and ours to free, and freeing null does nothing.
  std::string_view source = folded ? std::string_view(reinterpret_cast<char*>(folded)) : text;
  std::size_t pos = 0;
  while (pos < source.size()) out.push_back(utf8::next_lossy(source, pos));
  std::free(folded);
}

std::u32string fold(std::string_view text) {
  FuzzyScratch scratch;
  fold_into(text, scratch);
  return std::move(scratch.folded);
}

bool is_word_start(const std::u32string& text, std::size_t i) {
  if (i == 0) return true;
  const char32_t before = text[i - 1];
  return before == U' ' || before == U'-' || before == U'_' || before == U'/' || before == U'.' ||
         before == U'(' || before == U'`';
}

// Characters of `term` in order; greedy from each possible start, best kept.
std::optional<int> fuzzy_score(const std::u32string& text, const std::u32string& term) {
  if (term.empty()) return 0;
  std::optional<int> best;
  for (std::size_t start = text.find(term[0]); start != std::u32string::npos;
       start = text.find(term[0], start + 1)) {
    int score = 0;
    std::size_t t = 0;
    std::size_t last = std::u32string::npos;
    for (std::size_t i = start; i < text.size() && t < term.size(); ++i) {
      if (text[i] != term[t]) continue;
      // Each character earns 1, plus 4 right after the previous match and 3 at a word start, less
      // the gap up to 3. "fb" in "foo-bar": f gives 4, b gives 1 + 3 - 3, and starting at 0 adds
      // 2, so 7. In "foobar" b gives 1 - 2, so 5.
      score += 1;
      if (last != std::u32string::npos && i == last + 1) score += 4;
      if (is_word_start(text, i)) score += 3;
      if (last != std::u32string::npos) score -= static_cast<int>(std::min<std::size_t>(i - last - 1, 3));
      last = i;
      ++t;
    }
    if (t < term.size()) break;  // later starts cannot do better at matching at all
    if (start == 0) score += 2;
    if (!best || score > *best) best = score;
  }
  return best;
}

bool ends_with(const std::u32string& text, const std::u32string& end) {
  // The size test comes first because the subtraction would wrap around for a text shorter than
  // `end`.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

FuzzyPattern::FuzzyPattern(std::string_view pattern) {
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    while (pos < pattern.size() && (pattern[pos] == ' ' || pattern[pos] == '\t')) ++pos;
    if (pos >= pattern.size()) break;
    std::string word;
    bool escaped_end = false;
    while (pos < pattern.size() && pattern[pos] != ' ' && pattern[pos] != '\t') {
      if (pattern[pos] == '\\' && pos + 1 < pattern.size()) {
        ++pos;
        // Notes that the word's last character was escaped, so that "cost\$" looks for a dollar
        // sign instead of becoming a suffix term.
        if (pos + 1 >= pattern.size() || pattern[pos + 1] == ' ') escaped_end = true;
        word += '\x01';  // marks the next character as plain
      }
      word += pattern[pos++];
    }
    Term term;
    std::string_view w = word;
    // The markers are peeled off in order: "!" and then "'" or "^", with "$" last. So "!^a"
    // rejects texts that start with a, and "^a$" asks for exactly a. An escaped marker does not
    // match here, as \x01 stands before it.
    if (w.starts_with('!')) {
      term.negated = true;
      term.kind = Kind::Substring;
      w.remove_prefix(1);
    }
    if (w.starts_with('\'')) {
      term.kind = Kind::Substring;
      w.remove_prefix(1);
    } else if (w.starts_with('^')) {
      term.kind = Kind::Prefix;
      w.remove_prefix(1);
    }
    if (w.ends_with('$') && !escaped_end && w.size() > 1) {
      term.kind = term.kind == Kind::Prefix ? Kind::Exact : Kind::Suffix;
      w.remove_suffix(1);
    }
    std::string plain;
    for (char c : w) {
      if (c != '\x01') plain += c;
    }
    // A word of markers alone, such as "!", adds no term; as a negated empty substring it would
    // reject every text.
    if (plain.empty()) continue;
    term.text = fold(plain);
    terms_.push_back(std::move(term));
  }
  bool all_ascii = true;
  for (const Term& t : terms_) {
    all_ascii = all_ascii && std::all_of(t.text.begin(), t.text.end(), [](char32_t c) { return c < 0x80; });
  }
  // One non-ASCII term leaves ascii_fuzzy_terms_ empty, which turns the quick check in score off
  // for the whole pattern.
  if (!all_ascii) return;
  for (const Term& t : terms_) {
    if (t.kind != Kind::Fuzzy || t.negated) continue;
    ascii_fuzzy_terms_.emplace_back(t.text.begin(), t.text.end());
  }
}

std::optional<int> FuzzyPattern::score(std::string_view text) const {
  // One buffer per thread, kept between calls to save allocations.
  thread_local FuzzyScratch scratch;
  return score(text, scratch);
}

std::optional<std::uint32_t> FuzzyPattern::score_unsigned(std::string_view text,
                                                          FuzzyScratch& scratch) const {
  const auto got = score(text, scratch);
  if (!got) return std::nullopt;
  // Shifted so that order is kept; the top value stays free for exact hits.
  const std::int64_t shifted = static_cast<std::int64_t>(*got) + 0x80000000LL;
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(shifted, 0, 0xfffffffeLL));
}

std::optional<int> FuzzyPattern::score(std::string_view text, FuzzyScratch& scratch) const {
  // A cheap rejection before any folding: for ASCII text, lower-casing is the whole fold, so a
  // term that fails here would fail in fuzzy_score too.
  if (!ascii_fuzzy_terms_.empty() && is_ascii(text)) {
    for (const std::string& term : ascii_fuzzy_terms_) {
      if (!has_in_order(text, term)) return std::nullopt;
    }
  }
  fold_into(text, scratch);
  const std::u32string& folded = scratch.folded;
  int total = 0;
  for (const Term& term : terms_) {
    std::optional<int> got;
    switch (term.kind) {
      case Kind::Fuzzy:
        got = fuzzy_score(folded, term.text);
        break;
      case Kind::Substring:
        // Points grow with the term's length in code points: for "foo" a substring earns 15, a
        // prefix or suffix 18, an exact match 24.
        if (folded.find(term.text) != std::u32string::npos) got = 5 * static_cast<int>(term.text.size());
        break;
      case Kind::Prefix:
        if (folded.starts_with(term.text)) got = 6 * static_cast<int>(term.text.size());
        break;
      case Kind::Suffix:
        if (ends_with(folded, term.text)) got = 6 * static_cast<int>(term.text.size());
        break;
      case Kind::Exact:
        if (folded == term.text) got = 8 * static_cast<int>(term.text.size());
        break;
    }
    // A negated term can only reject; its absence adds no points.
    if (term.negated) {
      if (got) return std::nullopt;
      continue;
    }
    if (!got) return std::nullopt;
    total += *got;
  }
  // A pattern without terms scores 0 for any text, so an empty pattern keeps them all.
  return total;
}

std::vector<std::size_t> fuzzy_filter(std::string_view pattern,
                                      const std::vector<std::string_view>& texts) {
  const FuzzyPattern parsed(pattern);
  auto scored = parallel_match<std::pair<std::uint32_t, std::size_t>>(
      texts.size(), [&](std::size_t i, FuzzyScratch& scratch) -> std::optional<std::pair<std::uint32_t, std::size_t>> {
        if (auto s = parsed.score_unsigned(texts[i], scratch)) return std::pair{*s, i};
        return std::nullopt;
      });
  // Stable, so texts with equal scores stay in the order parallel_match returned them.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::size_t> out;
  out.reserve(scored.size());
  for (const auto& [score, i] : scored) out.push_back(i);
  return out;
}

}  // namespace gui::overlay
