// Range sets: the merge rules as a table, removal, and random operations
// checked against a plain set of integers.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "mux/rangeset/range-set.h"

namespace mux {
namespace {

using Range = RangeSet::Range;

// Checks RangeSet by its visible result: `text` renders the stored ranges in order, so the table
// tests compare boundaries and splits, not only membership. Two tests apply fixed operations to
// small sets. The last runs random operations on a RangeSet and a `std::set` model side by side,
// checking the range invariants and membership after each step.
std::string text(const RangeSet& set) {
  std::string out;
  for (const Range& r : set.ranges())
    out += "[" + std::to_string(r.start) + "," + std::to_string(r.end) + ")";
  return out;
}

struct AddCase {
  const char* name;
  std::vector<Range> added;  // in order
  const char* expected;
};

TEST(RangeSetTest, AddingFollowsTheMergeRules) {
  const AddCase cases[] = {
      {"empty range does nothing", {{3, 3}}, ""},
      {"backwards range does nothing", {{5, 2}}, ""},
      {"increasing single rows join", {{5, 6}, {6, 7}, {7, 8}}, "[5,8)"},
      {"range ending where one begins stays beside it", {{6, 7}, {5, 6}}, "[5,6)[6,7)"},
      {"same value twice", {{4, 5}, {4, 5}}, "[4,5)"},
      {"covering range swallows all", {{1, 2}, {3, 4}, {5, 6}, {0, 10}}, "[0,10)"},
      {"overlap with the base widens it", {{0, 5}, {3, 8}}, "[0,8)"},
      {"disjoint ranges stay sorted", {{10, 12}, {0, 2}, {5, 6}}, "[0,2)[5,6)[10,12)"},
      {"overlapping only the next range joins it", {{0, 2}, {5, 8}, {3, 6}}, "[0,2)[3,8)"},
      {"touching only the next range stays apart", {{0, 2}, {5, 8}, {3, 5}}, "[0,2)[3,5)[5,8)"},
      {"before the first and overlapping it", {{5, 8}, {2, 6}}, "[2,8)"},
      {"bridging two ranges", {{0, 3}, {6, 9}, {2, 7}}, "[0,9)"},
      {"negative rows", {{-5, -3}, {-3, 0}}, "[-5,0)"},
  };
  for (const AddCase& c : cases) {
    RangeSet set;
    // The order of `added` is part of the case: [0,3) and [6,9) stay apart until [2,7) overlaps
    // both and leaves [0,9).
    for (const Range& r : c.added) set.add_range(r.start, r.end);
    EXPECT_EQ(text(set), c.expected) << c.name;
  }
}

TEST(RangeSetTest, RemovingOneValue) {
  const struct {
    const char* name;
    std::int64_t removed;
    const char* expected;
  } cases[] = {
      {"inside splits the range", 5, "[0,5)[6,10)"},
      {"first value", 0, "[1,10)"},
      {"last value", 9, "[0,9)"},
      {"value not in the set", 10, "[0,10)"},
  };
  for (const auto& c : cases) {
    RangeSet set;
    set.add_range(0, 10);
    set.remove(c.removed);
    EXPECT_EQ(text(set), c.expected) << c.name;
  }

  // Removing the only value must drop its range, since a leftover [7,7) would make `empty()`
  // false.
  RangeSet single;
  single.add(7);
  single.remove(7);
  EXPECT_TRUE(single.empty());
}

TEST(RangeSetTest, RemovingARangeAndMembership) {
  RangeSet set;
  set.add_range(0, 4);
  set.add_range(6, 10);
  // The cut ends inside both ranges, so each is trimmed: [0,4) keeps [0,2) and [6,10) keeps
  // [8,10).
  set.remove_range(2, 8);
  EXPECT_EQ(text(set), "[0,2)[8,10)");
  EXPECT_TRUE(set.contains(1));
  EXPECT_FALSE(set.contains(2));
  EXPECT_FALSE(set.contains(7));
  EXPECT_TRUE(set.contains(8));
  EXPECT_FALSE(set.contains(10));
  EXPECT_FALSE(set.contains(-1));
}

TEST(RangeSetTest, RandomOperationsMatchAPlainSet) {
  // The fixed seed makes a failing sequence repeat on each run.
  std::mt19937 random(7);
  for (int round = 0; round < 100; ++round) {
    RangeSet set;
    std::set<std::int64_t> model;
    for (int step = 0; step < 60; ++step) {
      // The cast comes before the subtraction so that it is signed; `a` runs from -10 to 49.
      std::int64_t a = static_cast<std::int64_t>(random() % 60) - 10;
      // A length of 0 to 7 includes the empty range, for which the model loops below do nothing
      // either.
      std::int64_t b = a + static_cast<std::int64_t>(random() % 8);
      switch (random() % 4) {
        case 0:
          set.add_range(a, b);
          for (auto v = a; v < b; ++v) model.insert(v);
          break;
        case 1:
          set.add(a);
          model.insert(a);
          break;
        case 2:
          set.remove(a);
          model.erase(a);
          break;
        default:
          set.remove_range(a, b);
          for (auto v = a; v < b; ++v) model.erase(v);
          break;
      }
      const auto& ranges = set.ranges();
      for (std::size_t i = 0; i < ranges.size(); ++i) {
        ASSERT_LT(ranges[i].start, ranges[i].end) << text(set);
        if (i > 0) {
          // Equality is allowed because touching ranges may stay separate; only an overlap or
          // wrong order fails.
          ASSERT_LE(ranges[i - 1].end, ranges[i].start) << text(set);
        }
      }
      // The operations reach values from -10 to 55, so this sweep also probes untouched rows on
      // both sides.
      for (std::int64_t v = -12; v < 60; ++v) {
        ASSERT_EQ(set.contains(v), model.count(v) == 1) << "value " << v << " in " << text(set);
      }
    }
  }
}

}  // namespace
}  // namespace mux
