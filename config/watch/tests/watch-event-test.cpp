// Which events count as changes, and their debug form.

#include "config/watch/watch-event.h"

#include <gtest/gtest.h>

namespace config::watch {
namespace {

// One event kind and whether extract_changed_paths() must pass its paths on (`changes` true) or
// return an empty list.
struct KindCase {
  EventKind kind;
  bool changes;
};

class ChangedPathsTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(ChangedPathsTest, OnlyCreateModifyAndRemoveCarryPaths) {
  // Two paths, so that the comparison below also catches a lost or reordered entry.
  const WatchEvent event{GetParam().kind, {"/c/a.lua", "/c/b.lua"}};
  const auto paths = extract_changed_paths(event);
  if (GetParam().changes) {
    EXPECT_EQ(paths, event.paths);
  } else {
    EXPECT_TRUE(paths.empty());
  }
}

// Lists each enumerator of EventKind; a new kind needs its own row here. The test names come from
// name_of(), so the kinds must have distinct names.
INSTANTIATE_TEST_SUITE_P(Kinds, ChangedPathsTest,
                         ::testing::Values(KindCase{EventKind::Any, false},
                                           KindCase{EventKind::Access, false},
                                           KindCase{EventKind::Create, true},
                                           KindCase{EventKind::Modify, true},
                                           KindCase{EventKind::Remove, true},
                                           KindCase{EventKind::Other, false}),
                         [](const auto& info) { return std::string(name_of(info.param.kind)); });

// Covers both sides of a Notification: an event is written with kind and quoted paths, an error
// with its text alone.
TEST(WatchEventTest, DebugTextNamesKindPathsOrError) {
  EXPECT_EQ(debug_text(WatchEvent{EventKind::Modify, {"/c/a.lua"}}), "Ok(Modify [\"/c/a.lua\"])");
  EXPECT_EQ(debug_text(Notification(errors::fail("queue overflowed"))), "Err(queue overflowed)");
}

}  // namespace
}  // namespace config::watch
