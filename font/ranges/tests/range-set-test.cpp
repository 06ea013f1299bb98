// Range sets: the merge cases one by one, then random operations checked
// against a plain set of members.

#include "font/ranges/range-set.h"

#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace font {
namespace {

using Ranges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Copies the ranges in stored order and does not sort them, so comparing the result also checks
// the order inside the set. Pairs let the expected values be written as plain braces.
Ranges ranges_of(const RangeSet& set) {
  Ranges out;
  for (const auto& r : set) out.emplace_back(r.start, r.end);
  return out;
}

// Adds the ranges one after the other in the given order, which matters for the merge cases: each
// add sees the state left by those before it.
RangeSet added(const Ranges& ranges) {
  RangeSet set;
  for (auto [start, end] : ranges) set.add_range(start, end);
  return set;
}

struct AddCase {
  const char* name;
  Ranges adds;
  Ranges expected;
};

TEST(RangeSetTest, AddRangeMergesTouchingAndOverlappingRanges) {
  const AddCase cases[] = {
      {"touching on the right", {{5, 10}, {10, 15}}, {{5, 15}}},
      {"touching on the left", {{10, 15}, {5, 10}}, {{5, 15}}},
      {"bridging two ranges", {{0, 5}, {10, 15}, {3, 12}}, {{0, 15}}},
      {"joining the following range only", {{0, 5}, {10, 15}, {7, 12}}, {{0, 5}, {7, 15}}},
      {"ending where the next starts", {{0, 5}, {10, 15}, {7, 10}}, {{0, 5}, {7, 15}}},
      {"empty range", {{0, 5}, {3, 3}}, {{0, 5}}},
      {"inside an existing range", {{0, 10}, {2, 4}}, {{0, 10}}},
      {"covering several", {{2, 3}, {5, 6}, {8, 9}, {0, 20}}, {{0, 20}}},
      {"before everything", {{10, 15}, {0, 5}}, {{0, 5}, {10, 15}}},
      {"between two", {{0, 5}, {20, 25}, {10, 15}}, {{0, 5}, {10, 15}, {20, 25}}},
  };
  // For the bridging case, [3, 12) meets [0, 5) and [10, 15). The search steps back to [0, 5)
  // because its end 5 reaches 3, runs on past [10, 15) because 10 is at most 12, and leaves the
  // single range [0, 15).
  for (const auto& c : cases) {
    EXPECT_EQ(ranges_of(added(c.adds)), c.expected) << c.name;
  }
}

TEST(RangeSetTest, DifferenceAndIntersection) {
  EXPECT_EQ(ranges_of(added({{0, 10}}).difference(added({{3, 5}}))), (Ranges{{0, 3}, {5, 10}}));
  EXPECT_TRUE(added({{0, 10}}).difference(added({{0, 10}})).is_empty());
  EXPECT_EQ(ranges_of(added({{0, 10}, {20, 30}}).intersection(added({{5, 25}}))),
            (Ranges{{5, 10}, {20, 25}}));
  // Ends are exclusive, so ranges that only touch share no member. The overlap computed here is
  // [10, 10), which add_range drops.
  EXPECT_TRUE(added({{0, 10}}).intersection(added({{10, 20}})).is_empty());
}

TEST(RangeSetTest, AppendedRangesAreSortedBeforeTheNextAdd) {
  RangeSet set;
  // Appends in descending order, from 100 down to 10. The unsigned counter lands exactly on 0 and
  // stops; a step that does not divide 100 would wrap around.
  for (std::uint32_t start = 100; start > 0; start -= 10) set.append_range(start, start + 5);
  set.append_range(0, 3);
  set.append_range(2, 4);  // overlaps the range before it
  // This add triggers the pending sort. [0, 3) and [2, 4) merge to [0, 4), which [4, 5) then
  // touches, giving [0, 5).
  set.add_range(4, 5);
  Ranges expected{{0, 5}};
  for (std::uint32_t start = 10; start <= 100; start += 10) expected.emplace_back(start, start + 5);
  EXPECT_EQ(ranges_of(set), expected);
}

// Random operations on a small universe, checked member by member against
// std::set, with the invariant (sorted, disjoint, not touching, non-empty)
// after every ordered operation.
TEST(RangeSetTest, RandomOperationsAgreeWithAPlainSet) {
  // With few possible values, random ranges often overlap, touch or cover each other, which is
  // where merging can go wrong.
  constexpr std::uint32_t kUniverse = 64;
  std::mt19937 rng(40);
  // Both bounds are included, so 64 can occur as an exclusive end; the members themselves stay
  // within 0 to 63.
  std::uniform_int_distribution<std::uint32_t> point(0, kUniverse);
  std::uniform_int_distribution<int> op(0, 4);

  const auto check_invariant = [](const RangeSet& set, int step) {
    const auto& r = set.ranges();
    for (std::size_t i = 0; i < r.size(); ++i) {
      ASSERT_LT(r[i].start, r[i].end) << "step " << step;
      // The comparison is strict because touching ranges must have been joined: an end equal to
      // the next start is a failure too.
      if (i > 0) {
        ASSERT_LT(r[i - 1].end, r[i].start) << "step " << step << ": " << set.to_string();
      }
    }
  };
  const auto members = [](const RangeSet& set) {
    std::set<std::uint32_t> out;
    // Going up to and including 64 also checks that the exclusive end of the last possible range
    // is not reported as a member.
    for (std::uint32_t v = 0; v <= kUniverse; ++v) {
      if (set.contains(v)) out.insert(v);
    }
    return out;
  };

  for (int round = 0; round < 200; ++round) {
    RangeSet set;
    RangeSet other;
    std::set<std::uint32_t> expected;
    std::set<std::uint32_t> expected_other;
    for (int step = 0; step < 30; ++step) {
      std::uint32_t a = point(rng);
      std::uint32_t b = point(rng);
      // Ordered bounds are needed for the model loops. Equal points stay as they are and exercise
      // the empty range.
      if (a > b) std::swap(a, b);
      switch (op(rng)) {
        case 0:
          set.add_range(a, b);
          for (auto v = a; v < b; ++v) expected.insert(v);
          if (a < b) check_invariant(set, step);  // an empty range changes nothing
          break;
        case 1:
          set.append_range(a, b);
          // No invariant check follows an append, since the ranges may stay unsorted until a later
          // operation needs order.
          for (auto v = a; v < b; ++v) expected.insert(v);
          break;
        case 2:
          set.remove_range(a, b);
          for (auto v = a; v < b; ++v) expected.erase(v);
          if (a < b) check_invariant(set, step);
          break;
        case 3:
          other.add_range(a, b);
          for (auto v = a; v < b; ++v) expected_other.insert(v);
          break;
        default: {
          std::set<std::uint32_t> common;
          std::set<std::uint32_t> rest;
          // Splits the model into the members shared with the other set and the rest, which are
          // the expected intersection and difference.
          for (auto v : expected) (expected_other.contains(v) ? common : rest).insert(v);
          // The set may still hold unsorted appended ranges at this point. Both results must be
          // sorted and merged all the same, as the two checks below demand.
          const RangeSet inter = set.intersection(other);
          const RangeSet diff = set.difference(other);
          check_invariant(inter, step);
          check_invariant(diff, step);
          ASSERT_EQ(members(inter), common) << "round " << round << " step " << step;
          ASSERT_EQ(members(diff), rest) << "round " << round << " step " << step;
        }
      }
      // contains() is const and scans all ranges while a sort is pending, so this check leaves the
      // pending state alone and several appends can pile up before an ordered operation.
      ASSERT_EQ(members(set), expected) << "round " << round << " step " << step;
      ASSERT_EQ(set.is_empty(), expected.empty());
    }
  }
}

}  // namespace
}  // namespace font
