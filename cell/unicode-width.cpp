#include "cell/unicode-width.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>

#include "utf8/boundary.h"
#include "utf8/decode.h"
#include "utf8/white-space.h"

namespace cell {
namespace {

struct ClassRun {
  char32_t first;
  char32_t last;
  WidthClass cls;
};

struct CodePointRange {
  char32_t first;
  char32_t last;
};

struct VariationSequence {
  char32_t base;
  bool emoji;             // U+FE0F asks for emoji presentation, U+FE0E for text
  bool base_is_emoji;     // the base has Emoji_Presentation
};

#include "cell/generated/unicode-tables.inc"

// One byte per BMP code point, built once from the runs.
const std::array<WidthClass, 0x10000>& bmp_table() {
  static const auto table = [] {
    std::array<WidthClass, 0x10000> t{};
    for (const ClassRun& run : kBmpClassRuns) {
      for (char32_t c = run.first; c <= run.last; ++c) t[c] = run.cls;
    }
    return t;
  }();
  return table;
}

template <class Range, std::size_t N>
const Range* find_range(const Range (&ranges)[N], char32_t c) {
  auto it = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                             [](char32_t v, const Range& r) { return v < r.first; });
  if (it == std::begin(ranges)) return nullptr;
  --it;
  return c <= it->last ? &*it : nullptr;
}

const UnicodeVersion& default_version() {
  static const UnicodeVersion v;
  return v;
}

// The variation sequence that the whole text is, if any.
const VariationSequence* find_variation_sequence(std::string_view text) {
  // A base character and a selector: at most 4 + 3 bytes.
  if (text.size() < 4 || text.size() > 7) return nullptr;
  std::size_t pos = 0;
  const char32_t base = utf8::next_lossy(text, pos);
  if (pos >= text.size()) return nullptr;
  const char32_t selector = utf8::next_lossy(text, pos);
  if (pos != text.size() || (selector != 0xFE0E && selector != 0xFE0F)) return nullptr;
  const bool emoji = selector == 0xFE0F;
  auto it = std::lower_bound(std::begin(kVariationSequences), std::end(kVariationSequences),
                             std::pair{base, emoji}, [](const VariationSequence& s, auto key) {
                               return std::pair{s.base, s.emoji} < key;
                             });
  if (it == std::end(kVariationSequences) || it->base != base || it->emoji != emoji) {
    return nullptr;
  }
  return &*it;
}

bool any_emoji_presentation(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (has_emoji_presentation(utf8::next_lossy(text, pos))) return true;
  }
  return false;
}

std::optional<std::size_t> override_width(const UnicodeVersion& v, char32_t c) {
  if (!v.cell_widths || v.cell_widths->empty()) return std::nullopt;
  auto it = v.cell_widths->find(c);
  if (it == v.cell_widths->end()) return std::nullopt;
  return it->second;
}

// Code points whose grapheme break property is Other and that belong to no
// conjunct: a cluster always ends between two of them, so the common text
// of ASCII, ideographs and kana needs no break lookup.
bool always_breaks_between(char32_t c) {
  return (c >= 0x20 && c < 0x7F) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3041 && c <= 0x3096);
}

}  // namespace

WidthClass width_class(char32_t c) {
  if (c < 0x10000) return bmp_table()[c];
  if (c > 0x10FFFF) return WidthClass::Unassigned;
  const ClassRun* run = find_range(kAstralClassRuns, c);
  return run != nullptr ? run->cls : WidthClass::One;
}

std::size_t class_width(WidthClass cls, const UnicodeVersion& version) {
  switch (cls) {
    case WidthClass::One:
    case WidthClass::PrivateUse:
    case WidthClass::Unassigned: return 1;
    case WidthClass::Two: return 2;
    case WidthClass::NonPrint:
    case WidthClass::Combining:
    case WidthClass::NonCharacter: return 0;
    case WidthClass::Ambiguous: return version.ambiguous_are_wide ? 2 : 1;
    case WidthClass::WidenedIn9: return version.version >= 9 ? 2 : 1;
  }
  return 1;
}

bool has_emoji_presentation(char32_t c) { return find_range(kEmojiPresentation, c) != nullptr; }

std::size_t grapheme_column_width(std::string_view grapheme, const UnicodeVersion* version) {
  const UnicodeVersion& v = version != nullptr ? *version : default_version();
  if (grapheme.size() == 1) {
    const auto c = static_cast<char32_t>(static_cast<unsigned char>(grapheme[0]));
    if (auto w = override_width(v, c)) return *w;
    return class_width(width_class(c), v);
  }
  std::size_t first_end = 0;
  const char32_t first = utf8::next_lossy(grapheme, first_end);
  if (first_end == grapheme.size()) {
    // One code point: no variation sequence, and the sum below is its width.
    if (v.version >= 14 && has_emoji_presentation(first)) return 2;
    return std::min<std::size_t>(override_width(v, first).value_or(class_width(width_class(first), v)),
                                 2);
  }
  if (v.version >= 14) {
    if (const VariationSequence* seq = find_variation_sequence(grapheme)) return seq->emoji ? 2 : 1;
    if (any_emoji_presentation(grapheme)) return 2;
  }
  std::size_t sum = 0;
  std::size_t pos = 0;
  while (pos < grapheme.size()) {
    const char32_t c = utf8::next_lossy(grapheme, pos);
    sum += override_width(v, c).value_or(class_width(width_class(c), v));
    if (sum >= 2) return 2;
  }
  return sum;
}

bool grapheme_is_white_space(std::string_view grapheme) {
  std::size_t pos = 0;
  while (pos < grapheme.size()) {
    if (!utf8::is_white_space(utf8::next_lossy(grapheme, pos))) return false;
  }
  return true;
}

Presentation grapheme_presentation(std::string_view grapheme) {
  if (const VariationSequence* seq = find_variation_sequence(grapheme)) {
    return seq->emoji ? Presentation::Emoji : Presentation::Text;
  }
  return any_emoji_presentation(grapheme) ? Presentation::Emoji : Presentation::Text;
}

std::size_t unicode_column_width(std::string_view text, const UnicodeVersion* version) {
  std::size_t width = 0;
  for_each_grapheme(text, [&](std::string_view g) { width += grapheme_column_width(g, version); });
  return width;
}

namespace {

// The break rule as it walks a text's code points, each step deciding
// whether a cluster ends before the next one.
class BreakWalk {
 public:
  explicit BreakWalk(char32_t first) : prev_(first) {}

  [[gnu::always_inline]] bool breaks_before(char32_t c) {
    if (always_breaks_between(prev_) && always_breaks_between(c)) return true;
    const bool breaks = utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(prev_),
                                                         static_cast<utf8proc_int32_t>(c), &state_);
    prev_ = c;
    return breaks;
  }

  // Bytes from `pos` on that the cluster walked so far takes.
  [[gnu::always_inline]] std::size_t taken(std::string_view text, std::size_t pos) {
    std::size_t cur = pos;
    while (cur < text.size()) {
      std::size_t next = cur;
      if (breaks_before(utf8::next_lossy(text, next))) break;
      cur = next;
    }
    return cur - pos;
  }

 private:
  char32_t prev_;
  utf8proc_int32_t state_ = 0;
};

}  // namespace

std::size_t grapheme_continuation_length(std::string_view cluster, std::string_view text) {
  if (cluster.empty()) return 0;
  std::size_t pos = 0;
  BreakWalk walk(utf8::next_lossy(cluster, pos));
  // No break falls inside the cluster; the walk only gathers its state.
  while (pos < cluster.size()) (void)walk.breaks_before(utf8::next_lossy(cluster, pos));
  return walk.taken(text, 0);
}

std::size_t last_grapheme_start(std::string_view text) {
  if (text.empty()) return 0;
  // Back to a point where a cluster surely starts: before a printable ASCII
  // character, which only a prepended mark holds on to, or between two
  // characters that always break. From there the clusters are walked.
  std::size_t start = 0;
  std::size_t at = text.size();
  char32_t after = 0;
  bool have_after = false;
  while (at > 0) {
    std::size_t lead = at - 1;
    while (lead > 0 && utf8::is_continuation_byte(text[lead])) --lead;
    std::size_t end = lead;
    const char32_t c = utf8::next_lossy(text, end);
    if (have_after) {
      const bool ascii_after = after >= 0x20 && after < 0x7F;
      if ((ascii_after && utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->boundclass !=
                              UTF8PROC_BOUNDCLASS_PREPEND) ||
          (always_breaks_between(c) && always_breaks_between(after))) {
        start = at;
        break;
      }
    }
    after = c;
    have_after = true;
    at = lead;
  }
  for (;;) {
    const std::size_t length = detail::next_grapheme_length(text, start);
    if (start + length >= text.size()) return start;
    start += length;
  }
}

namespace detail {

std::size_t next_grapheme_length(std::string_view text, std::size_t pos) {
  std::size_t cur = pos;
  BreakWalk walk(utf8::next_lossy(text, cur));
  return cur - pos + walk.taken(text, cur);
}

}  // namespace detail
}  // namespace cell
