// The fast reader of the scheme layout against the general TOML reader:
// every built-in scheme, hand-written texts, and random edits of scheme
// texts, where whatever the fast reader accepts must be valid TOML that the
// general reader reads to the same value.

#include "config/appearance/scheme-layout-reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "config/appearance/color-schemes.h"
#include "startup-env/toml-to-dynamic.h"

namespace config {
namespace {

using dynamic_value::Value;

// The general reader's value, or nothing when the text is not TOML.
std::optional<Value> general_read(std::string_view text) {
  // toml::parse reports a syntax error by throwing. Turning that into an empty result lets callers
  // tell invalid text from a wrong value.
  try {
    return startup_env::toml_value_to_dynamic(toml::parse(text));
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
}

std::string read_layout_text(const std::string& path) {
  // Binary mode keeps the bytes as they are, with no translation of line endings, which matters
  // because the fast reader declines a carriage return. A file that cannot be opened gives an
  // empty text.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SchemeLayoutReader, ReadsEveryBuiltinSchemeAsTheGeneralReaderDoes) {
  for (const ColorSchemeEntry& entry : builtin_color_scheme_table()) {
    const auto fast = read_scheme_layout(entry.toml_text);
    // The fast reader must take each built-in scheme, not merely agree where it does. ASSERT also
    // keeps the dereference below from touching an empty result.
    ASSERT_TRUE(fast) << entry.name;
    const auto general = general_read(entry.toml_text);
    ASSERT_TRUE(general) << entry.name;
    EXPECT_TRUE(dynamic_value::same_content(*fast, *general)) << entry.name;
  }
}

TEST(SchemeLayoutReader, SubsetAndGivingUp) {
  struct Case {
    std::string_view text;
    bool fast;  // whether the fast reader takes it
  };
  // False means only that the fast reader gives up: "a = 1.5" is valid TOML, "a = 01" is not.
  // Accepted lists are empty, hold one item on the same line, or have one item per line with four
  // spaces and a trailing comma. Keys are compared as text, so 017 and 17 are distinct. A table
  // may follow its subtable, but "[a.b]", "[a]", "b = 1" defines b twice.
  const Case cases[] = {
      {"", true},
      {"a = 1\n\n[t]\nb = \"x\"\n", true},
      {"[t.u]\n[t]\nk = -0\n", true},
      {"[colors.indexed]\n16 = \"#ffffff\"\n017 = \"#000000\"\n17 = \"#111111\"\n", true},
      {"a = [\n    1,\n    \"two\",\n    true,\n]\n", true},
      {"a = [\n]\nb = [\"x\"]\nc = []\n", true},
      {"name = \"Ros\xc3\xa9 Pine\"\n", true},
      {"a = 1", true},
      {"# comment\na = 1\n", false},
      {"a = 1 # comment\n", false},
      {"a = \"x\\ty\"\n", false},
      {"a = 1.5\n", false},
      {"a = { b = 1 }\n", false},
      {"a = 1\r\n", false},
      {"a  = 1\n", false},
      {"a=1\n", false},
      {"a.b = 1\n", false},
      {"\"a\" = 1\n", false},
      {"[[a]]\n", false},
      {"[ a ]\n", false},
      {"a = 1\na = 2\n", false},
      {"[a]\n[a]\n", false},
      {"a = 1\n[a]\n", false},
      {"[a.b]\n[a]\nb = 1\n", false},
      {"a = [\n    1,\n", false},
      {"a = [\n     1,\n]\n", false},
      {"a = [\n    1\n]\n", false},
      {"a = [1, 2]\n", false},
      {"a = 01\n", false},
      {"a = +1\n", false},
      {"a = 1_000\n", false},
      {"a = 99999999999999999999\n", false},
      {"a = \"x\n", false},
      {"a = \"\xff\"\n", false},
      {"a = \"tab\there\"\n", false},
  };
  for (const Case& c : cases) {
    const auto fast = read_scheme_layout(c.text);
    EXPECT_EQ(fast.has_value(), c.fast) << c.text;
    if (fast) {
      const auto general = general_read(c.text);
      ASSERT_TRUE(general) << c.text;
      EXPECT_TRUE(dynamic_value::same_content(*fast, *general)) << c.text;
    }
  }
}

// Random edits of scheme texts: what the fast reader accepts, the general
// reader reads to the same value.
TEST(SchemeLayoutReader, AgreesWithTheGeneralReaderOnRandomEdits) {
  std::vector<std::string> sources = {
      read_layout_text(std::string(TONDREL_TEST_DATA_DIR) + "/schemes/golden.toml")};
  const auto table = builtin_color_scheme_table();
  // Every 97th scheme is enough variety for the edits without copying the whole table.
  for (std::size_t i = 0; i < table.size(); i += 97) sources.emplace_back(table[i].toml_text);

  static constexpr std::string_view kPieces[] = {
      "\"", "[", "]", "=",  " = ", ",",        ".",    "\\",    "\n",      "#",    "0",    "1", "-",
      "+",  "a", " ", "\t", "\r",  "\xc3\xa9", "\xff", "[x]\n", "k = 1\n", "    ", "true", "16"};
  // The fixed seed makes a failure repeatable with the same standard library; the distribution
  // used below may give other numbers in another one.
  std::mt19937 random(20240611);
  // Returns an index from 0 to n - 1. n must not be 0, since n - 1 would wrap round; hence the
  // checks for empty text and lines below.
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  // Each line gets a newline back, so a line edit also ends a last line that had none.
  const auto lines_of = [](const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line + "\n");
    return lines;
  };
  const auto joined = [](const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
  };

  std::size_t accepted = 0;
  std::size_t declined = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text = sources[pick(sources.size())];
    const int edits = 1 + static_cast<int>(pick(3));
    for (int e = 0; e < edits && !text.empty(); ++e) {
      // Values 3 to 5 fall to the default branch, so about half of the edits work on whole lines.
      switch (pick(6)) {
        case 0:
          text.erase(pick(text.size()), 1);
          break;
        case 1:
          text.insert(pick(text.size() + 1), kPieces[pick(std::size(kPieces))]);
          break;
        case 2:
          // Only the first byte of the piece is used, so the two-byte letter leaves a lone lead
          // byte, which is broken UTF-8.
          text[pick(text.size())] = kPieces[pick(std::size(kPieces))].front();
          break;
        default: {
          auto lines = lines_of(text);
          if (lines.empty()) break;
          const std::size_t a = pick(lines.size());
          const std::size_t b = pick(lines.size());
          // The line edit depends on the position of the edit in the round: the first copies a
          // line, the second removes one, the third swaps two. Copies produce duplicate keys and
          // tables.
          if (e % 3 == 0) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(b), lines[a]);
          } else if (e % 3 == 1) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(a));
          } else {
            std::swap(lines[a], lines[b]);
          }
          text = joined(lines);
        }
      }
    }
    const auto fast = read_scheme_layout(text);
    if (!fast) {
      ++declined;
      continue;
    }
    ++accepted;
    const auto general = general_read(text);
    ASSERT_TRUE(general) << "the fast reader took a text that is not TOML:\n" << text;
    ASSERT_TRUE(dynamic_value::same_content(*fast, *general)) << "the readers disagree on:\n"
                                                              << text;
  }
  // Both outcomes are well represented.
  EXPECT_GT(accepted, 2000u);
  EXPECT_GT(declined, 2000u);
}

}  // namespace
}  // namespace config
