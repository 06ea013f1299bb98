/*
 * Checks compute_alphabet_labels in two ways: a table compares exact labels and their order for
 * small alphabets, and a larger run tests that no label starts with another. The table includes a
 * count of zero, an empty alphabet and counts the alphabet cannot reach.
 */
#include "gui/labels/alphabet-labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gui::labels {
namespace {

struct LabelCase {
  std::string alphabet;
  std::size_t count;
  bool lowercase;
  std::vector<std::string> expected;
};

TEST(AlphabetLabels, Table) {
  const std::vector<LabelCase> cases = {
      {"abc", 5, false, {"a", "b", "ca", "cb", "cc"}},
      {"abc", 7, false, {"a", "ba", "bb", "bc", "ca", "cb", "cc"}},
      {"abc", 2, false, {"a", "b"}},
      {"abc", 3, false, {"a", "b", "c"}},
      {"abc", 4, false, {"a", "b", "ca", "cb"}},
      {"abc", 0, false, {}},
      {"", 5, false, {}},
      // Past the square of the alphabet: every letter is a prefix.
      {"ab", 30, false, {"aa", "ab", "ba", "bb"}},
      {"ABC", 5, true, {"a", "b", "ca", "cb", "cc"}},
      {"ABC", 2, false, {"A", "B"}},
      // Letters of several bytes, and a lower-case form of two characters.
      {"\u00e9\u00fc", 3, false, {"\u00e9", "\u00fc\u00e9", "\u00fc\u00fc"}},
      {"\u0130x", 1, true, {"i\u0307"}},
  };
  for (const LabelCase& c : cases) {
    EXPECT_EQ(compute_alphabet_labels(c.alphabet, c.count, c.lowercase), c.expected)
        << c.alphabet << " count " << c.count;
  }
}

TEST(AlphabetLabels, NoLabelIsAPrefixOfAnother) {
  // Nine letters and 40 labels turn l, k, j and h into prefixes: five single letters and 35 pairs,
  // the last expansion being cut to eight.
  const auto labels = compute_alphabet_labels("asdfghjkl", 40, false);
  ASSERT_EQ(labels.size(), 40u);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    for (std::size_t j = 0; j < labels.size(); ++j) {
      // A label is trivially a prefix of itself; equal labels at different positions still fail.
      if (i == j) continue;
      EXPECT_FALSE(labels[j].starts_with(labels[i])) << labels[i] << " / " << labels[j];
    }
  }
}

}  // namespace
}  // namespace gui::labels
