// Runs the Unicode conformance files BidiTest.txt and BidiCharacterTest.txt as
// installed on the system; each file is skipped with a message when missing.

#include <array>
#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "bidi/context.h"

namespace bidi {
namespace {

// The build has to define this macro as a string; the tests append a slash and the file name.
const std::string data_dir = BIDI_UNICODE_DATA_DIR;

// Keeps empty fields, so "a;;b" gives three parts and an empty text gives one. The count checks on
// fields depend on that. The parts are views into the text and last no longer than it does.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? text.npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// Unlike split(), treats a run of spaces and tabs as one separator and returns no empty words, so
// a blank text gives an empty list.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t p = 0;
  while (p < text.size()) {
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    std::size_t q = p;
    while (q < text.size() && text[q] != ' ' && text[q] != '\t') ++q;
    // Trailing blanks leave q equal to p at the end of the text; without this test they would add
    // an empty word.
    if (q > p) out.push_back(text.substr(p, q - p));
    p = q;
  }
  return out;
}

unsigned long parse_number(std::string_view text, int base = 10) {
  unsigned long value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // Also demands that the whole word was read: "12x" parses as 12 but is reported. The failure
  // does not stop the caller, which goes on with the value read so far, or 0 if there was none.
  if (ec != std::errc() || ptr != text.data() + text.size()) {
    ADD_FAILURE() << "not a number: " << text;
  }
  return value;
}

// Levels as the files write them: a number, or "x" for a removed character.
std::vector<int> parse_levels(std::string_view text) {
  std::vector<int> out;
  // The -1 has to equal the value a removed Level carries, because as_ints() passes raw values on
  // for the comparison.
  for (auto word : words(text)) out.push_back(word == "x" ? -1 : static_cast<int>(parse_number(word)));
  return out;
}

std::vector<std::size_t> parse_order(std::string_view text) {
  std::vector<std::size_t> out;
  for (auto word : words(text)) out.push_back(parse_number(word));
  return out;
}

std::vector<int> as_ints(const std::vector<Level>& levels) {
  std::vector<int> out;
  for (Level l : levels) out.push_back(l.value);
  return out;
}

std::string join(const auto& values) {
  std::string out;
  for (const auto& v : values) {
    if (!out.empty()) out += ' ';
    out += std::to_string(v);
  }
  return out;
}

// Tallies one file's cases and keeps the first few failures for the message.
struct Tally {
  std::size_t passed = 0;
  std::size_t failed = 0;
  std::vector<std::string> failures;

  void check(bool ok, std::size_t line_number, const std::string& what) {
    if (ok) {
      ++passed;
      return;
    }
    ++failed;
    // Caps the stored messages at 20, so a broken rule does not flood the output; failed still
    // counts every case.
    if (failures.size() < 20) failures.push_back("line " + std::to_string(line_number) + ": " + what);
  }

  void report(std::string_view file, int chunk, int chunks) const {
    std::cout << file << " chunk " << chunk + 1 << "/" << chunks << ": " << passed
              << " cases passed, " << failed << " failed\n";
    // Each kept message becomes a test failure of its own, and the check below reports the full
    // count.
    for (const auto& f : failures) ADD_FAILURE() << f;
    EXPECT_EQ(failed, 0u);
  }
};

// Resolves and reorders one paragraph and compares with the expected result.
bool matches(BidiContext& context, std::span<const char32_t> text, ParagraphDirectionHint hint,
             std::optional<int> paragraph_level, const std::vector<int>& levels,
             const std::vector<std::size_t>& order, std::string& detail) {
  context.resolve_paragraph(text, hint);
  // Treats the whole text as a single line. The levels compared are those returned for that line,
  // not context.levels().
  const auto line = context.reorder_line(IndexRange{0, text.size()});
  const auto got_levels = as_ints(line.levels);
  // The paragraph level takes part only if the caller has one; BidiTest.txt cases pass nullopt.
  const bool ok = got_levels == levels && line.visual_order == order &&
                  (!paragraph_level || *paragraph_level == context.paragraph_embedding_level().value);
  if (!ok) {
    detail = fmt::format("hint {}: levels [{}] order [{}] paragraph {}; expected [{}] [{}]", hint,
                         join(got_levels), join(line.visual_order),
                         context.paragraph_embedding_level().value, join(levels), join(order));
  }
  return ok;
}

// A character of each class; the other-neutral one is not a bracket.
constexpr std::array<std::pair<std::string_view, char32_t>, bidi_class_count> sample_chars = {{
    {"AL", U'\u0627'},  {"AN", U'\u0660'},  {"BN", U'\u200B'},  {"CS", U','},
    {"EN", U'0'},       {"ES", U'+'},       {"ET", U'#'},       {"FSI", U'\u2068'},
    {"L", U'a'},        {"LRE", U'\u202A'}, {"LRI", U'\u2066'}, {"LRO", U'\u202D'},
    {"NSM", U'\u0300'}, {"ON", U'!'},       {"B", U'\u2029'},   {"PDF", U'\u202C'},
    {"PDI", U'\u2069'}, {"R", U'\u05D0'},   {"RLE", U'\u202B'}, {"RLI", U'\u2067'},
    {"RLO", U'\u202E'}, {"S", U'\t'},       {"WS", U' '},
}};

std::optional<char32_t> sample_char(std::string_view class_name) {
  for (const auto& [name, c] : sample_chars) {
    if (name == class_name) return c;
  }
  return std::nullopt;
}

// Guards the table that BidiTest.txt cases are built from. Entry n must have the class with enum
// value n, so the rows have to follow the order of BidiClass. No sample may be a bracket, because
// the file names classes alone and pairing would change the result.
TEST(BidiConformanceSamples, SampleCharactersHaveTheirClasses) {
  for (std::size_t n = 0; n < sample_chars.size(); ++n) {
    EXPECT_EQ(bidi_class_for_char(sample_chars[n].second), static_cast<BidiClass>(n))
        << sample_chars[n].first;
    EXPECT_FALSE(lookup_bracket(sample_chars[n].second)) << sample_chars[n].first;
  }
}

// The files are large and the sanitizer build is slow, so each file is split
// into chunks that run as separate tests: chunk k takes the data lines whose
// ordinal modulo the chunk count is k.
constexpr int bidi_test_chunks = 8;
// The same constant sets the number of tests and the modulus, so together the chunks cover each
// data line once.
constexpr int character_test_chunks = 4;

class BidiTestFile : public testing::TestWithParam<int> {};
class BidiCharacterTestFile : public testing::TestWithParam<int> {};

// "@Levels:" and "@Reorder:" lines set the expected result for all data lines up to the next such
// line. Every chunk therefore reads them all, before any line is skipped as belonging to another
// chunk.
TEST_P(BidiTestFile, Chunk) {
  const int chunk = GetParam();
  std::ifstream in(data_dir + "/BidiTest.txt");
  if (!in) GTEST_SKIP() << data_dir << "/BidiTest.txt not found; install unicode-data";

  // The second field of a data line is a bit set of paragraph directions to try: 7 runs all three,
  // 5 runs the automatic and the right-to-left one.
  constexpr std::array<std::pair<unsigned, ParagraphDirectionHint>, 3> directions = {{
      {1, ParagraphDirectionHint::AutoLeftToRight},
      {2, ParagraphDirectionHint::LeftToRight},
      {4, ParagraphDirectionHint::RightToLeft},
  }};
  // One context serves all cases, so state carried over from an earlier text would also surface as
  // a failure.
  BidiContext context;
  Tally tally;
  std::vector<int> levels;
  std::vector<std::size_t> order;
  std::vector<char32_t> text;
  std::string line;
  std::size_t line_number = 0;
  std::size_t data_lines = 0;
  while (std::getline(in, line)) {
    ++line_number;
    std::string_view view = line;
    // Cuts off a comment; without "#", find() gives npos and the whole line stays.
    view = view.substr(0, view.find('#'));
    if (view.starts_with("@Levels:")) {
      // 8 is the length of "@Levels:", as 9 is that of "@Reorder:" below.
      levels = parse_levels(view.substr(8));
      continue;
    }
    if (view.starts_with("@Reorder:")) {
      order = parse_order(view.substr(9));
      continue;
    }
    if (view.starts_with("@") || words(view).empty()) continue;
    // Counts the line before deciding, so all chunks number the data lines alike: ordinal 10
    // belongs to chunk 2, as 10 % 8 is 2.
    if (data_lines++ % bidi_test_chunks != static_cast<std::size_t>(chunk)) continue;

    const auto fields = split(view, ';');
    // A malformed line ends this chunk at once, without the tally report.
    ASSERT_EQ(fields.size(), 2u) << "line " << line_number;
    text.clear();
    for (auto name : words(fields[0])) {
      auto c = sample_char(name);
      ASSERT_TRUE(c) << "line " << line_number << ": unknown class " << name;
      text.push_back(*c);
    }
    const auto bits = parse_number(words(fields[1]).at(0), 16);
    for (const auto& [bit, hint] : directions) {
      if ((bits & bit) == 0) continue;
      std::string detail;
      const bool ok = matches(context, text, hint, std::nullopt, levels, order, detail);
      // One data line can add up to three cases under the same line number; the hint in the detail
      // tells them apart.
      tally.check(ok, line_number, detail);
    }
  }
  tally.report("BidiTest.txt", chunk, bidi_test_chunks);
}

INSTANTIATE_TEST_SUITE_P(BidiConformance, BidiTestFile, testing::Range(0, bidi_test_chunks));

// Each data line here carries its own expectations in five fields: code points in hex, paragraph
// direction, paragraph level, levels and visual order. No state passes from one line to the next.
TEST_P(BidiCharacterTestFile, Chunk) {
  const int chunk = GetParam();
  std::ifstream in(data_dir + "/BidiCharacterTest.txt");
  if (!in) GTEST_SKIP() << data_dir << "/BidiCharacterTest.txt not found; install unicode-data";

  BidiContext context;
  Tally tally;
  std::vector<char32_t> text;
  std::string line;
  std::size_t line_number = 0;
  std::size_t data_lines = 0;
  while (std::getline(in, line)) {
    ++line_number;
    std::string_view view = line;
    view = view.substr(0, view.find('#'));
    if (words(view).empty()) continue;
    if (data_lines++ % character_test_chunks != static_cast<std::size_t>(chunk)) continue;

    // The fields are views into line, which the next getline() overwrites, so nothing may keep
    // them beyond this iteration.
    const auto fields = split(view, ';');
    ASSERT_EQ(fields.size(), 5u) << "line " << line_number;
    text.clear();
    for (auto word : words(fields[0])) text.push_back(static_cast<char32_t>(parse_number(word, 16)));
    ParagraphDirectionHint hint;
    switch (parse_number(words(fields[1]).at(0))) {
      case 0:
        hint = ParagraphDirectionHint::LeftToRight;
        break;
      case 1:
        hint = ParagraphDirectionHint::RightToLeft;
        break;
      // Values other than 0 and 1 select automatic direction with a left-to-right fallback.
      default:
        hint = ParagraphDirectionHint::AutoLeftToRight;
        break;
    }
    const int paragraph_level = static_cast<int>(parse_number(words(fields[2]).at(0)));
    std::string detail;
    // Passing the paragraph level makes matches() check it too, which catches a wrong automatic
    // direction even if levels and order agree.
    const bool ok = matches(context, text, hint, paragraph_level, parse_levels(fields[3]),
                            parse_order(fields[4]), detail);
    tally.check(ok, line_number, detail);
  }
  tally.report("BidiCharacterTest.txt", chunk, character_test_chunks);
}

INSTANTIATE_TEST_SUITE_P(BidiConformance, BidiCharacterTestFile,
                         testing::Range(0, character_test_chunks));

}  // namespace
}  // namespace bidi
