// An SGR sequence handed over value by value, without a CSI around each,
// must give exactly what the general decoding gives: the same values in the
// same order, and the same Unspecified rest.

#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "escape-parser/csi/csi.h"
#include "escape-parser/csi/tests/sequence-decoder.h"

namespace escape_parser::csi {
namespace {

using testing::I;
using testing::P;

// Both callbacks append to one list, so the order between SGR values and the Unspecified rest is
// kept and takes part in the comparison.
std::vector<CSI> by_value(const std::vector<CsiParam>& items, bool truncated) {
  std::vector<CSI> out;
  decode_sgr_sequence(
      items, truncated, [&](const Sgr& value) { out.emplace_back(value); },
      [&](CSI&& rest) { out.push_back(std::move(rest)); });
  return out;
}

std::string label_of(const std::vector<CsiParam>& items) {
  std::string out;
  for (const CsiParam& item : items) out += item.debug_string() + " ";
  return out;
}

// Takes only lists that is_sgr_sequence accepts. A failed ASSERT leaves just this helper, not the
// calling test, so a caller that wants to stop has to look at HasFailure itself.
void expect_same(const std::vector<CsiParam>& items, bool truncated) {
  ASSERT_TRUE(is_sgr_sequence(items)) << label_of(items);
  const std::vector<CSI> general = CSI::parse(items, truncated, 'm').collect();
  EXPECT_EQ(by_value(items, truncated), general)
      << label_of(items) << "\n general: " << testing::debug_list(general);
}

TEST(SgrSequence, EdgeCasesDecodeAsTheGeneralRoute) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // Picked by hand around the borders: empty fields, colours cut short or with a component too
  // many, 255 exceeded by one, numbers at the 64-bit limit, and marker bytes in front, in the
  // middle and at the end.
  const std::vector<std::vector<CsiParam>> cases = {
      {},
      {P(';')},
      {P(';'), P(';')},
      {I(0)},
      {I(1), P(';'), I(4)},
      {I(1), P(';')},
      {I(1), P(';'), P(';'), I(3)},
      {I(4), P(':'), I(3)},
      {I(4), P(':'), I(9)},
      {I(38), P(';'), I(5), P(';'), I(200)},
      {I(38), P(';'), I(5), P(';'), I(256)},
      {I(38), P(';'), I(5)},
      {I(38), P(';'), I(2), P(';'), I(1), P(';'), I(2), P(';'), I(300)},
      {I(48), P(';'), I(2), P(';'), I(1), P(';'), I(2), P(';'), I(3), P(';'), I(7)},
      {I(38), P(':'), I(2), P(':'), P(':'), I(1), P(':'), I(2), P(':'), I(3)},
      {I(58), P(':'), I(5), P(':'), I(9), P(';'), I(1)},
      {I(kMax)},
      {I(1), P(';'), I(kMax), P(';'), I(3)},
      {I(38), P(';'), I(5), P(';'), I(kMax)},
      {I(1), P('?'), I(2)},
      {P('='), I(1)},
      {I(1), P(';'), I(2), P('$')},
      {I(1), P(' ')},
      {I(99)},
      {I(1), P(';'), I(99), P(';'), I(3)},
  };
  // The truncated flag is an input to both routes, so each list is compared with it off and on.
  for (const auto& items : cases) {
    expect_same(items, false);
    expect_same(items, true);
  }
}

TEST(SgrSequence, RandomParameterListsDecodeAsTheGeneralRoute) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // The fixed seed gives the same lists on each run with one standard library, so a failure can be
  // repeated. Another library may draw other lists, since the standard leaves the distributions'
  // algorithms open.
  std::mt19937 random(4321);
  // SGR codes, colour types and components, the byte bounds and overflow.
  const std::int64_t numbers[] = {0,  1,  2,  3,  4,  5,   6,   7,   9,   10,  11,   21,  22,
                                  24, 30, 37, 38, 39, 48,  49,  58,  59,  73,  90,   97,  100,
                                  107, 108, 254, 255, 256, 1000, kMax};
  // Repeats are weights: ';' holds 6 of the 13 places and ':' 2, so most drawn bytes are
  // separators and the lists come near to real sequences.
  const char bytes[] = {';', ';', ';', ';', ';', ';', ':', ':', '?', '=', '$', ' ', '!'};
  std::uniform_int_distribution<int> length(0, 16);
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<std::size_t> number(0, std::size(numbers) - 1);
  std::uniform_int_distribution<std::size_t> byte(0, std::size(bytes) - 1);
  for (int round = 0; round < 30000; ++round) {
    std::vector<CsiParam> items;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      // Each item is drawn on its own, so two numbers or several separators may stand side by
      // side.
      if (pick(random) < 45) {
        items.push_back(P(bytes[byte(random)]));
      } else {
        items.push_back(I(numbers[number(random)]));
      }
    }
    // Often a marker in front, as '?' and '=' may be; '<' and '>' make no SGR.
    if (pick(random) < 10) items.insert(items.begin(), P(pick(random) < 50 ? '?' : '='));
    // A drawn list can be one of the excluded forms, such as '?' followed by 1. It has to be
    // skipped here, because expect_same treats it as a failure.
    if (!is_sgr_sequence(items)) continue;
    expect_same(items, pick(random) < 10);
    // Stops at the first list that differs, whose label is then the last thing printed; going on
    // could repeat the same fault thousands of times.
    if (::testing::Test::HasFailure()) return;
  }
}

// The plain decoder takes no truncated flag, so its result is compared with a general parse that
// has the flag off.
std::vector<CSI> by_plain_value(const std::vector<CsiParam>& items) {
  std::vector<CSI> out;
  decode_plain_sgr_sequence(
      items, [&](const Sgr& value) { out.emplace_back(value); },
      [&](CSI&& rest) { out.push_back(std::move(rest)); });
  return out;
}

TEST(SgrSequence, RandomPlainListsDecodeAsTheGeneralRoute) {
  // Lists as the machine collects them from digits and ';' alone: a number
  // is always followed by ';' or the end, fields may be empty.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::mt19937 random(8765);
  const std::int64_t numbers[] = {0,  1,  2,  4,  5,  7,  9,  10,  21,  22,  29,  30, 37,
                                  38, 39, 40, 47, 48, 49, 58, 59, 90, 97, 100, 107, 108,
                                  254, 255, 256, kMax};
  std::uniform_int_distribution<int> length(0, 14);
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<std::size_t> number(0, std::size(numbers) - 1);
  for (int round = 0; round < 30000; ++round) {
    std::vector<CsiParam> items;
    const int fields = length(random);
    for (int i = 0; i < fields; ++i) {
      // A field stays empty in about 15 of 100 cases. Three fields with the middle one empty give
      // 1 ; ; 3, and an empty last field leaves the list ending in ';'. No fields at all give an
      // empty list.
      if (pick(random) < 85) items.push_back(I(numbers[number(random)]));
      if (i + 1 < fields) items.push_back(P(';'));
    }
    const std::vector<CSI> general = CSI::parse(items, false, 'm').collect();
    EXPECT_EQ(by_plain_value(items), general)
        << label_of(items) << "\n general: " << testing::debug_list(general);
    // Plain lists are valid input for decode_sgr_sequence too, so all three routes are held to one
    // result.
    EXPECT_EQ(by_value(items, false), general) << label_of(items);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(SgrSequence, MouseAndKeyModifierFormsAreNoSgr) {
  EXPECT_FALSE(is_sgr_sequence(std::vector<CsiParam>{P('<'), I(0), P(';'), I(1), P(';'), I(1)}));
  EXPECT_FALSE(is_sgr_sequence(std::vector<CsiParam>{P('>'), I(4), P(';'), I(2)}));
  // The query of a key modifier setting.
  EXPECT_FALSE(is_sgr_sequence(std::vector<CsiParam>{P('?'), I(1)}));
  EXPECT_TRUE(is_sgr_sequence(std::vector<CsiParam>{}));
  // The '<' counts at the front; behind a number it leaves the list an SGR sequence.
  EXPECT_TRUE(is_sgr_sequence(std::vector<CsiParam>{I(1), P('<')}));
}

}  // namespace
}  // namespace escape_parser::csi
