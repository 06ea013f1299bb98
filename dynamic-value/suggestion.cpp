// "Did you mean" sentences for misspelt field and variant names.

#include <algorithm>
#include <vector>

#include "dynamic-value/error.h"
#include "utf8/decode.h"

namespace dynamic_value {

namespace {

// Code points of `s`; a byte that does not start valid UTF-8 counts as U+FFFD.
std::u32string code_points(std::string_view s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const utf8::Decoded d = utf8::decode_at(s, i);
    out.push_back(d.value.value_or(utf8::kReplacementChar));
    // An invalid byte advances by one, so the loop moves forward on every input.
    i += d.value ? d.length : 1;
  }
  return out;
}

// Jaro similarity, from 0 to 1. For "martha" and "marhta" the window is 6 / 2 - 1 = 2, all 6
// characters match, and t and h are out of order, which makes one transposition: (6/6 + 6/6 + 5/6)
// / 3 = 0.944.
double jaro(const std::u32string& a, const std::u32string& b) {
  if (a.empty() && b.empty()) return 1.0;
  if (a.empty() || b.empty()) return 0.0;
  std::size_t window = std::max(a.size(), b.size()) / 2;
  // The sizes are unsigned, so subtracting from 0 (both texts one character long) would wrap to a
  // huge window.
  window = window > 0 ? window - 1 : 0;

  std::vector<bool> a_matched(a.size(), false);
  std::vector<bool> b_matched(b.size(), false);
  std::size_t matches = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::size_t lo = i > window ? i - window : 0;
    // When b is much shorter than a, hi can fall below lo; the inner loop then does not run.
    const std::size_t hi = std::min(b.size(), i + window + 1);
    for (std::size_t j = lo; j < hi; ++j) {
      if (!b_matched[j] && a[i] == b[j]) {
        a_matched[i] = true;
        b_matched[j] = true;
        ++matches;
        break;
      }
    }
  }
  // Returns before the division by m below.
  if (matches == 0) return 0.0;

  // Walks the matched characters of both texts side by side. Each text has exactly `matches` of
  // them, so the scan for the next one in b stays within bounds.
  std::size_t transpositions = 0;
  std::size_t j = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!a_matched[i]) continue;
    while (!b_matched[j]) ++j;
    if (a[i] != b[j]) ++transpositions;
    ++j;
  }
  // A swapped pair was counted at both of its positions; an odd count rounds down.
  transpositions /= 2;

  const auto m = static_cast<double>(matches);
  return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) +
          static_cast<double>(matches - transpositions) / m) /
         3.0;
}

double jaro_winkler(std::string_view a_text, std::string_view b_text) {
  const std::u32string a = code_points(a_text);
  const std::u32string b = code_points(b_text);
  const double similarity = jaro(a, b);
  if (similarity <= 0.7) return similarity;
  std::size_t prefix = 0;
  // With at most 4 shared leading characters the bonus is at most 0.4 of the distance to 1, so the
  // score cannot pass 1. "martha" and "marhta" share 3: 0.944 + 0.3 * 0.056 = 0.961.
  while (prefix < 4 && prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) {
    ++prefix;
  }
  return similarity + 0.1 * static_cast<double>(prefix) * (1.0 - similarity);
}

void append_quoted_list(std::string& out, const std::vector<std::string_view>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += '`';
    out += names[i];
    out += '`';
  }
}

// More alternatives than this are not listed.
constexpr std::size_t kMaxListedAlternatives = 5;

// Splits `possible` into close matches, best first, and the rest in sorted order, and words a
// sentence for each group that is not empty. Gives an empty text when `possible` is empty.
std::string suggestion_from(std::string_view name, const std::vector<std::string_view>& possible) {
  std::vector<std::pair<double, std::string_view>> scored;
  for (std::string_view candidate : possible) {
    const double score = jaro_winkler(name, candidate);
    if (score > 0.8) scored.emplace_back(score, candidate);
  }
  // Stable, so names with equal scores keep the order in which the caller listed them.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& x, const auto& y) { return x.first > y.first; });
  std::vector<std::string_view> candidates;
  for (const auto& entry : scored) candidates.push_back(entry.second);

  std::vector<std::string_view> others;
  for (std::string_view candidate : possible) {
    // Compares texts, so a repeated name that is already suggested is not listed again.
    if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end()) {
      others.push_back(candidate);
    }
  }
  std::sort(others.begin(), others.end());

  std::string text;
  if (candidates.size() == 1) {
    text = fmt::format("Did you mean `{}`?", candidates.front());
  } else if (candidates.size() > 1) {
    text = "Did you mean one of ";
    append_quoted_list(text, candidates);
    text += '?';
  }
  if (!others.empty()) {
    // The limit counts the remaining names alone; close matches are all listed, however many there
    // are.
    if (others.size() > kMaxListedAlternatives) {
      // The reference lists every option and action; installed beside the programs.
      text +=
          " There are too many alternatives to list here; consult the documentation in "
          "docs/configuration.md (installed in share/doc/tondrel-tty/)";
    } else {
      if (candidates.empty()) {
        text += "Possible alternatives are ";
      } else if (candidates.size() == 1) {
        text += " The other option is ";
      } else {
        text += " Other alternatives are ";
      }
      append_quoted_list(text, others);
    }
  }
  return text;
}

}  // namespace

std::string suggestion_text(std::string_view name, std::span<const std::string_view> possible) {
  return suggestion_from(name, {possible.begin(), possible.end()});
}

std::string suggestion_text(std::string_view name, std::span<const std::string> possible) {
  // The temporary vector holds views into the caller's strings; the returned text is a copy of its
  // own.
  return suggestion_from(name, {possible.begin(), possible.end()});
}

namespace detail {
double jaro_winkler_similarity(std::string_view a, std::string_view b) {
  return jaro_winkler(a, b);
}
}  // namespace detail

}  // namespace dynamic_value
