#include "gui/overlay/fuzzy-match.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>

#include "utf8/decode.h"

namespace gui::overlay {

namespace {

std::u32string fold(std::string_view text) {
  std::u32string out;
  auto* folded = utf8proc_NFKC_Casefold(reinterpret_cast<const utf8proc_uint8_t*>(
      std::string(text).c_str()));
  std::string_view source = folded ? std::string_view(reinterpret_cast<char*>(folded)) : text;
  std::size_t pos = 0;
  while (pos < source.size()) out.push_back(utf8::next_lossy(source, pos));
  std::free(folded);
  return out;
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
        if (pos + 1 >= pattern.size() || pattern[pos + 1] == ' ') escaped_end = true;
        word += '\x01';  // marks the next character as plain
      }
      word += pattern[pos++];
    }
    Term term;
    std::string_view w = word;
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
    if (plain.empty()) continue;
    term.text = fold(plain);
    terms_.push_back(std::move(term));
  }
}

std::optional<int> FuzzyPattern::score(std::string_view text) const {
  const std::u32string folded = fold(text);
  int total = 0;
  for (const Term& term : terms_) {
    std::optional<int> got;
    switch (term.kind) {
      case Kind::Fuzzy:
        got = fuzzy_score(folded, term.text);
        break;
      case Kind::Substring:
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
    if (term.negated) {
      if (got) return std::nullopt;
      continue;
    }
    if (!got) return std::nullopt;
    total += *got;
  }
  return total;
}

std::vector<std::size_t> fuzzy_filter(std::string_view pattern,
                                      const std::vector<std::string_view>& texts) {
  const FuzzyPattern parsed(pattern);
  std::vector<std::pair<int, std::size_t>> scored;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (auto s = parsed.score(texts[i])) scored.emplace_back(*s, i);
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::size_t> out;
  out.reserve(scored.size());
  for (const auto& [score, i] : scored) out.push_back(i);
  return out;
}

}  // namespace gui::overlay
