/*
 * Checks LineRing by giving the same edits to a std::deque of sequence numbers and comparing both,
 * so a wrong order or a wrong returned line fails close to the step that caused it. Each line in a
 * ring carries its own sequence number, and ids() turns ring and model into vectors that can be
 * compared. The random tests use fixed seeds, so a failure repeats on the next run. The later
 * tests use no model and pin down capacity, growth and the state left after a move.
 */
#include "term/screen/line-ring.h"

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace term {
namespace {

// Each line is told apart by its sequence number.
std::vector<std::uint64_t> ids(const LineRing& ring) {
  std::vector<std::uint64_t> out;
  for (std::size_t i = 0; i < ring.size(); ++i) out.push_back(ring[i].seqno());
  return out;
}

std::vector<std::uint64_t> ids(const std::deque<std::uint64_t>& model) {
  return {model.begin(), model.end()};
}

TEST(LineRing, MatchesADequeUnderRandomEdits) {
  // The seed is the same for each reserve, so the same edits run on rings that have to grow at
  // different moments.
  for (std::size_t reserved : {0u, 1u, 5u, 64u}) {
    SCOPED_TRACE(reserved);
    LineRing ring;
    ring.reserve(reserved);
    std::deque<std::uint64_t> model;
    std::mt19937 random(7);
    std::uint64_t next = 1;
    for (int step = 0; step < 4000; ++step) {
      const int op = static_cast<int>(random() % 7);
      if (op == 0) {
        ring.push_back(surface::Line(next));
        model.push_back(next++);
      } else if (op == 1) {
        ring.push_front(surface::Line(next));
        model.push_front(next++);
      } else if (op == 2) {
        // The + 1 lets the position equal the size, which covers inserting behind the last line
        // and into an empty ring.
        const std::size_t at = random() % (model.size() + 1);
        ring.insert(at, surface::Line(next));
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), next++);
      } else if (model.empty()) {
        // The edits below need at least one line: random() % 0 and front() on an empty deque are
        // undefined.
        continue;
      } else if (op == 3) {
        const std::size_t at = random() % model.size();
        EXPECT_EQ(ring.remove(at).seqno(), model[at]);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
      } else if (op == 4) {
        EXPECT_EQ(ring.pop_front().seqno(), model.front());
        model.pop_front();
      } else if (op == 5) {
        EXPECT_EQ(ring.pop_back().seqno(), model.back());
        model.pop_back();
      } else {
        // The count can exceed what is left: with one line and a count of 2, the ring must end up
        // empty, as the model does.
        const std::size_t count = random() % 3;
        ring.drop_front(count);
        for (std::size_t k = 0; k < count && !model.empty(); ++k) model.pop_front();
      }
      ASSERT_EQ(ids(ring), ids(model)) << "step " << step;
    }
  }
}

TEST(LineRing, MoveLineMatchesRemoveThenInsert) {
  // Full rings (the turning shortcut) and rings with room, wrapped anywhere.
  for (std::size_t capacity : {1u, 2u, 7u, 16u}) {
    for (std::size_t fill : {capacity, capacity - 1}) {
      // A capacity of 1 less one gives no lines, and picking a position below would then divide by
      // zero.
      if (fill == 0) continue;
      SCOPED_TRACE(::testing::Message() << capacity << " " << fill);
      LineRing ring;
      ring.set_growth_limit(capacity);
      ring.reserve(capacity);
      std::deque<std::uint64_t> model;
      for (std::uint64_t i = 0; i < fill; ++i) {
        ring.push_back(surface::Line(i));
        model.push_back(i);
      }
      std::mt19937 random(static_cast<std::uint32_t>(capacity * 31 + fill));
      for (int step = 0; step < 500; ++step) {
        // Two times in three the source is forced to the front, and likewise the target to the
        // back, so the move that scrolling makes comes up most.
        const std::size_t from = random() % 3 == 0 ? random() % model.size() : 0;
        const std::size_t to = random() % 3 == 0 ? random() % model.size() : model.size() - 1;
        const std::uint64_t moved = model[from];
        // The target counts positions after the removal. In {0, 1, 2}, moving 0 to 2 first leaves
        // {1, 2} and then gives {1, 2, 0}.
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(from));
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(to), moved);
        surface::Line& line = ring.move_line(from, to);
        ASSERT_EQ(line.seqno(), moved) << "step " << step;
        // The returned reference must be the slot in the ring itself, so that a caller can edit
        // the moved line in place.
        ASSERT_EQ(&line, &ring[to]);
        ASSERT_EQ(ids(ring), ids(model)) << "step " << step;
        ASSERT_EQ(ring.capacity(), capacity);
      }
    }
  }
}

TEST(LineRing, ReservedRoomIsKeptWhileScrolling) {
  LineRing ring;
  ring.reserve(10);
  // The capacity is read back because reserve may give more room than asked for.
  const std::size_t capacity = ring.capacity();
  for (std::uint64_t i = 0; i < 10; ++i) ring.push_back(surface::Line(i));
  for (std::uint64_t i = 10; i < 1000; ++i) {
    // Popping first keeps the ring at ten lines or fewer; pushing first would need an eleventh
    // slot for a moment.
    ring.pop_front();
    ring.push_back(surface::Line(i));
  }
  EXPECT_EQ(ring.capacity(), capacity);
  EXPECT_EQ(ring.front().seqno(), 990u);
  EXPECT_EQ(ring.back().seqno(), 999u);
}

TEST(LineRing, GrowthStopsAtTheLimit) {
  LineRing ring;
  ring.set_growth_limit(100);
  for (std::uint64_t i = 0; i < 100; ++i) ring.push_back(surface::Line(i));
  // Nothing was reserved, so this shows that growth lands on the limit exactly and does not
  // overshoot it.
  EXPECT_EQ(ring.capacity(), 100u);
  ring.push_back(surface::Line(100));  // past the limit the ring still grows
  EXPECT_GT(ring.capacity(), 100u);
  EXPECT_EQ(ring[100].seqno(), 100u);
}

TEST(LineRing, TakeAllEmptiesInOrderAndMoveLeavesSourceEmpty) {
  LineRing ring;
  // Pushing to the front reverses the order: 19 ends up first and 0 last.
  for (std::uint64_t i = 0; i < 20; ++i) ring.push_front(surface::Line(i));
  LineRing moved = std::move(ring);
  EXPECT_TRUE(ring.empty());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
  std::vector<surface::Line> lines = moved.take_all();
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.front().seqno(), 19u);
  EXPECT_EQ(lines.back().seqno(), 0u);
  EXPECT_TRUE(moved.empty());
}

}  // namespace
}  // namespace term
