/*
 * Checks which stack names the active key table, which expired entries are popped and which
 * deadline is left. The call changes the stacks in place, so the tests look at them and at the
 * deadline as well as at the returned name.
 */
#include "gui/repaint/key-table-name.h"

#include <gtest/gtest.h>

namespace gui::repaint {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

struct Entry {
  std::string name;
  std::optional<Instant> expiration;
};

// Entry has no equality operator, so stacks are compared by their names.
std::vector<std::string> names(const std::vector<Entry>& stack) {
  std::vector<std::string> out;
  for (const Entry& e : stack) out.push_back(e.name);
  return out;
}

TEST(CurrentKeyTableName, ExpiredTopsAreDroppedDownToALiveEntry) {
  const Instant now = Clock::now();
  // "c" expires exactly now and counts as expired, "b" follows it, and "a" has no timeout, so no
  // deadline arises.
  std::vector<Entry> pane = {{"a", {}}, {"b", now - milliseconds(1)}, {"c", now}};
  std::vector<Entry> window;
  NextFrameDeadline deadline;
  EXPECT_EQ(current_key_table_name(&pane, window, deadline, now), "a");
  EXPECT_EQ(names(pane), std::vector<std::string>{"a"});
  EXPECT_FALSE(deadline.get());
}

TEST(CurrentKeyTableName, LiveTopWithATimeoutSetsTheDeadline) {
  const Instant now = Clock::now();
  // The expired "b" must go first; the deadline then comes from "a", not from the entry that was
  // on top before.
  std::vector<Entry> pane = {{"a", now + seconds(2)}, {"b", now - seconds(1)}};
  std::vector<Entry> window;
  NextFrameDeadline deadline;
  EXPECT_EQ(current_key_table_name(&pane, window, deadline, now), "a");
  EXPECT_EQ(deadline.get(), now + seconds(2));
}

TEST(CurrentKeyTableName, FallsBackToTheWindowStack) {
  const Instant now = Clock::now();
  std::vector<Entry> pane;
  std::vector<Entry> window = {{"x", {}}};
  NextFrameDeadline deadline;
  EXPECT_EQ(current_key_table_name(&pane, window, deadline, now), "x");
  // Entry is spelled out because a bare nullptr gives template deduction nothing to match against
  // a vector pointer.
  EXPECT_EQ(current_key_table_name<Entry>(nullptr, window, deadline, now), "x");
}

TEST(CurrentKeyTableName, WindowTopExpiryCountsEvenWhenThePaneNamesTheTable) {
  const Instant now = Clock::now();
  std::vector<Entry> pane = {{"p", {}}};
  // The window's top has expired: it is not popped while the pane names
  // the table, and its expiry still wakes the window.
  std::vector<Entry> window = {{"w", now + seconds(5)}, {"old", now - seconds(1)}};
  NextFrameDeadline deadline;
  EXPECT_EQ(current_key_table_name(&pane, window, deadline, now), "p");
  EXPECT_EQ(names(window), (std::vector<std::string>{"w", "old"}));
  EXPECT_EQ(deadline.get(), now - seconds(1));
}

TEST(CurrentKeyTableName, NothingActive) {
  // Expired by a full second, so the later clock reading in the call cannot change the outcome.
  std::vector<Entry> window = {{"gone", Clock::now() - seconds(1)}};
  NextFrameDeadline deadline;
  EXPECT_EQ(current_key_table_name<Entry>(nullptr, window, deadline, Clock::now()), std::nullopt);
  EXPECT_TRUE(window.empty());
}

}  // namespace
}  // namespace gui::repaint
