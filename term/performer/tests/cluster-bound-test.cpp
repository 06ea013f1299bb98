#include "term/performer/cluster-bound.h"

#include <gtest/gtest.h>

#include <string>

#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

using testing::make_terminal;

std::string repeated(std::string_view unit, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += unit;
  return out;
}

const std::string kAcute = "\u0301";  // a combining mark, two bytes
const std::string kTag = "\U000E0041";  // a tag character, four bytes

struct BoundCase {
  const char* name;
  std::string cluster;
  std::string kept;
};

TEST(ClusterBound, KeepsAtMostThirtyTwoCodePointsAtBoundaries) {
  const BoundCase cases[] = {
      {"short", "e" + kAcute, "e" + kAcute},
      {"exactly 32", "e" + repeated(kAcute, 31), "e" + repeated(kAcute, 31)},
      {"33 drops the last", "e" + repeated(kAcute, 32), "e" + repeated(kAcute, 31)},
      {"joiners without end", "a" + repeated("\u200d", 1365), "a" + repeated("\u200d", 31)},
      {"four-byte code points", "\U0001F3F4" + repeated(kTag, 40),
       "\U0001F3F4" + repeated(kTag, 31)},
      // Malformed: one lead byte before 300 continuation bytes is cut at
      // the byte bound, before the code point that would not fit.
      {"byte bound", "ab\xF0" + std::string(300, '\x80'), "ab"},
  };
  for (const BoundCase& c : cases) {
    EXPECT_EQ(bounded_cluster(c.cluster), c.kept) << c.name;
  }
}

TEST(ClusterBound, TheThirtyThirdCombiningCodePointIsDroppedFromTheCell) {
  auto t = make_terminal(10, 3);
  t.feed("e" + repeated(kAcute, 40) + "x");
  EXPECT_EQ(t.cell_text(0, 0), "e" + repeated(kAcute, 31));
  EXPECT_EQ(t.cell_text(1, 0), "x");
  EXPECT_EQ(t->cursor_pos().x, 2u);
}

TEST(ClusterBound, WidthIsThatOfTheKeptCodePoints) {
  // The emoji presentation selector makes the heart two columns wide; as
  // the 33rd code point it is dropped and the heart stays one column wide.
  auto t = make_terminal(10, 3);
  t.feed("\u2764" + repeated("\u200d", 31) + "\uFE0F" + "x");
  EXPECT_EQ(t.cell_text(0, 0), "\u2764" + repeated("\u200d", 31));
  EXPECT_EQ(t.cell_text(1, 0), "x");

  auto wide = make_terminal(10, 3);
  wide.feed("\u2764\uFE0Fx");
  EXPECT_EQ(wide.cell_text(2, 0), "x");
}

TEST(ClusterBound, RepeatedLongClusterCopiesOnlyTheKeptPart) {
  auto t = make_terminal(10, 3);
  t.feed("a" + repeated("\u200d", 1365) + "\x1b[65535b");
  const std::string kept = "a" + repeated("\u200d", 31);
  for (std::size_t x = 0; x < 10; ++x) EXPECT_EQ(t.cell_text(x, 1), kept) << x;
}

}  // namespace
}  // namespace term
