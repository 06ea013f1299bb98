// The key-table stack against hand-written tables and a made-up clock.

#include "gui/input/key-table-state.h"

#include <gtest/gtest.h>

#include "gui/input/tests/bindings-fixture.h"

namespace gui::input::testing {
namespace {

using namespace std::chrono_literals;

// Drives a stack of activated key tables with a clock that moves only when a test adds to now_, so
// each timeout can be checked to the millisecond. The tests activate tables by name, look up keys
// through lookup(), and read what is left with names(), which lists the bottom of the stack first.
// A lookup can itself change the stack, by popping a table or restarting its time, so the order of
// lookups and checks within a test matters.
class KeyTableStateTest : public ::testing::Test {
 protected:
  KeyTableStateTest() {
    config::KeyTables tables;
    tables.default_table = table_of({{KeyCode::Char('d'), Modifiers::NONE, send("default-d")}});
    tables.by_name["upper"] = table_of({{KeyCode::Char('u'), Modifiers::NONE, send("upper-u")}});
    // The key 'u' is bound in both named tables with different texts, so the text found tells
    // which table answered.
    tables.by_name["lower"] = table_of({{KeyCode::Char('l'), Modifiers::NONE, send("lower-l")},
                                        {KeyCode::Char('u'), Modifiers::NONE, send("lower-u")}});
    bindings_ = std::make_unique<ConfiguredBindings>(std::move(tables), config::MouseBindingMap{},
                                                     std::nullopt);
  }

  // The SendString text of the binding found, "-" for none.
  std::string lookup(char32_t c, bool synthesize_nop = true) {
    auto found = stack_.lookup_key(*bindings_, KeyCode::Char(c), Modifiers::NONE, synthesize_nop, now_);
    if (!found) return "-";
    // A swallowed key is told apart before the text is read; the table's name is added to show
    // which table swallowed it.
    if (found->entry.action.kind() == config::KeyAssignment::Kind::Nop) return "nop:" + *found->table;
    return *found->entry.action.get<std::string>();
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : stack_.entries()) out.push_back(e.name);
    return out;
  }

  std::unique_ptr<ConfiguredBindings> bindings_;
  KeyTableState stack_;
  Instant now_ = Instant{} + 100s;
};

TEST_F(KeyTableStateTest, LooksFromTheTopDownAndNotInTheDefaultTable) {
  stack_.activate(table_args("lower"), now_);
  stack_.activate(table_args("upper"), now_);
  EXPECT_EQ(lookup('u'), "upper-u");
  EXPECT_EQ(lookup('l'), "lower-l");
  // The default table is the caller's last resort, not the stack's.
  EXPECT_EQ(lookup('d'), "-");
  EXPECT_EQ(names(), (std::vector<std::string>{"lower", "upper"}));
}

TEST_F(KeyTableStateTest, ATimeoutCountsFromActivationAndRestartsOnEachHit) {
  auto args = table_args("upper");
  args.timeout_milliseconds = 1000;
  stack_.activate(args, now_);
  now_ += 900ms;
  EXPECT_EQ(lookup('u'), "upper-u");  // restarts the time: now it ends at +1900ms
  // The miss comes at +1800 ms, 100 ms before the end. Had it restarted the time, the table would
  // still answer at +1900 ms.
  now_ += 900ms;
  EXPECT_EQ(lookup('x'), "-");
  EXPECT_EQ(names().size(), 1u) << "a miss does not restart the time, but the table is still live";
  now_ += 100ms;  // exactly the end: expired
  EXPECT_EQ(lookup('u'), "-");
  EXPECT_TRUE(stack_.empty());
}

TEST_F(KeyTableStateTest, OneShotAndUntilUnknownPopRules) {
  auto one_shot = table_args("upper");
  one_shot.one_shot = true;
  stack_.activate(one_shot, now_);
  stack_.pop_until_unknown();
  EXPECT_EQ(names().size(), 1u) << "not until_unknown";
  stack_.pop_one_shot();
  EXPECT_TRUE(stack_.empty());

  auto until = table_args("upper");
  until.until_unknown = true;
  stack_.activate(until, now_);
  EXPECT_EQ(lookup('u'), "upper-u");
  EXPECT_EQ(names().size(), 1u) << "a key it binds keeps it";
  stack_.pop_one_shot();
  EXPECT_EQ(names().size(), 1u) << "not one_shot";
  stack_.pop_until_unknown();
  EXPECT_TRUE(stack_.empty());
}

TEST_F(KeyTableStateTest, AnUntilUnknownTablePassedOnTheWayToAHitIsPopped) {
  stack_.activate(table_args("lower"), now_);
  auto until = table_args("upper");
  until.until_unknown = true;
  stack_.activate(until, now_);
  // "upper" does not bind 'l', so the search drops it on the way down and finds the key in
  // "lower", which stays.
  EXPECT_EQ(lookup('l'), "lower-l");
  EXPECT_EQ(names(), (std::vector<std::string>{"lower"}));
}

TEST_F(KeyTableStateTest, PreventFallbackSwallowsCookedKeysAndStopsRawLookups) {
  stack_.activate(table_args("lower"), now_);
  auto fence = table_args("upper");
  fence.prevent_fallback = true;
  stack_.activate(fence, now_);
  // The fence hides the 'l' of "lower" in both lookups. The flag only chooses between a Nop in the
  // fence's name and no result, and neither lookup pops a table.
  EXPECT_EQ(lookup('l', true), "nop:upper");
  EXPECT_EQ(lookup('l', false), "-");
  EXPECT_EQ(names().size(), 2u);
}

TEST_F(KeyTableStateTest, ReplaceCurrentSwapsTheTop) {
  stack_.activate(table_args("lower"), now_);
  auto replacing = table_args("upper");
  replacing.replace_current = true;
  stack_.activate(replacing, now_);
  EXPECT_EQ(names(), (std::vector<std::string>{"upper"}));
  // Replacing a table with itself must leave one entry, not two.
  stack_.activate(replacing, now_);
  EXPECT_EQ(names(), (std::vector<std::string>{"upper"}));
}

}  // namespace
}  // namespace gui::input::testing
