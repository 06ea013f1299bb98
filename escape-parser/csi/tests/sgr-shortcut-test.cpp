// The SGR decoder reads the common colour forms without its table of forms;
// both ways must give the same value and the same number of items used.

#include <cstdint>
#include <iterator>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "escape-parser/csi/sgr-decode.h"
#include "escape-parser/csi/tests/sequence-decoder.h"

namespace escape_parser::csi {
namespace {

using testing::I;
using testing::P;
using testing::items_of;

std::string shown(const std::optional<SgrDecoded>& d) {
  if (!d) return "none";
  return d->value.debug_string() + " using " + std::to_string(d->advance);
}

void expect_same(std::span<const CsiParam> items, const std::string& label) {
  const auto fast = decode_sgr(items);
  const auto table = decode_sgr_by_table(items);
  ASSERT_EQ(fast.has_value(), table.has_value()) << label << ": " << shown(fast) << " vs " << shown(table);
  if (!fast) return;
  EXPECT_EQ(fast->value, table->value) << label << ": " << shown(fast) << " vs " << shown(table);
  EXPECT_EQ(fast->advance, table->advance) << label;
}

TEST(SgrShortcut, CommonAndNearMissFormsDecodeAsTheTableDoes) {
  const char* const cases[] = {
      "",          "0",           "1",           "31",          "39",           "42",
      "49",        "97",          "107",         "38;5;0",      "38;5;255",     "48;5;17",
      "58;5;4",    "38;5;256",    "38;5",        "38;5;",       "38;5;;",       "38;5:3",
      "38:5:3",    "38;5;3;1",    "38;2;1;2;3",  "48;2;0;0;0",  "58;2;9;8;7",   "38;2;255;255;255",
      "38;2;1;2;256", "38;2;1;2", "38;2;1;2;",   "38;2;1;2;3;4", "38;2;1;;3",   "38;2;;1;2;3",
      "38;2:1:2:3", "38:2:1:2:3", "38:2::1:2:3", "38:2:0:1:2:3", "38:6:1:2:3:4", "38;6;1;2;3;4",
      "38;3;1;2;3", "38;5;?",     "38;?;5;1",    "48;5;1;38;5;2", "38;2;1;2;3;48;5;7",
  };
  for (const char* text : cases) {
    const auto items = items_of(text);
    expect_same(items, text);
  }
}

TEST(SgrShortcut, RandomParameterListsDecodeAsTheTableDoes) {
  std::mt19937 random(1234);
  // Numbers near the colour codes and the byte bounds, separators and a
  // marker, so that lists often come close to a colour form.
  const std::int64_t numbers[] = {0, 1, 2, 3, 4, 5, 6, 9, 38, 48, 58, 100, 254, 255, 256, 1000};
  std::uniform_int_distribution<int> length(0, 14);
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<std::size_t> number(0, std::size(numbers) - 1);
  for (int round = 0; round < 20000; ++round) {
    std::vector<CsiParam> items;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      const int k = pick(random);
      if (k < 40) {
        items.push_back(P(';'));
      } else if (k < 48) {
        items.push_back(P(':'));
      } else if (k < 50) {
        items.push_back(P('?'));
      } else {
        items.push_back(I(numbers[number(random)]));
      }
    }
    // Half the lists start with a colour code, as real output does.
    if (!items.empty() && pick(random) < 50) items[0] = I(pick(random) < 50 ? 38 : 48);
    std::string label;
    for (const CsiParam& item : items) label += item.to_string();
    expect_same(items, label);
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace escape_parser::csi
