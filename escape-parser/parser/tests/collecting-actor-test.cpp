/*
 * Checks how CollectingActor joins adjacent text into PrintString actions while other actions
 * break the run. Text can arrive as single Print actions through push or as whole pieces through
 * push_text, and both routes must build the same list. The call operator feeds the same list, and
 * take hands it over and leaves the actor empty.
 */
#include "escape-parser/parser/collecting-actor.h"

#include <gtest/gtest.h>

#include "escape-parser/parser/tests/parser-test-support.h"
#include "utf8/decode.h"

namespace escape_parser {
namespace {

using testing::debug_strings;
using Strings = std::vector<std::string>;

TEST(CollectingActor, MergesOnlyRunsOfPrints) {
  CollectingActor actor;
  actor.push(Action::print('a'));
  EXPECT_EQ(debug_strings(actor.actions()), Strings{"Print('a')"});
  actor.push(Action::print(U'\u00e9'));
  actor.push(Action::print('c'));
  actor.push(Action::control(ControlCode::LineFeed));
  actor.push(Action::print('d'));
  actor.push(Action::print_string("ef"));  // stays apart from the Print before it
  actor.push(Action::print('g'));
  // The first three prints become one PrintString, and the line feed closes that run. The later
  // 'd' stays a Print because a PrintString follows it, yet 'g' is added to "ef".
  EXPECT_EQ(debug_strings(actor.actions()),
            (Strings{"PrintString(\"a\xC3\xA9" "c\")", "Control(LineFeed)", "Print('d')",
                     "PrintString(\"efg\")"}));
}

TEST(CollectingActor, PushTextIsTheSameAsPushingEachCharacter) {
  const std::vector<std::vector<std::string_view>> runs = {
      {"x"}, {"xy"}, {"\xE2\x82\xAC"}, {"a", "b"}, {"ab", "c"}, {"\xE2\x82\xAC", "\xC3\xA9"},
  };
  for (const auto& pieces : runs) {
    // A run may begin in an empty list or after an action that takes no text, so both starts are
    // tried.
    for (bool after_control : {false, true}) {
      CollectingActor by_text;
      CollectingActor by_char;
      if (after_control) {
        by_text.push(Action::control(ControlCode::Bell));
        by_char.push(Action::control(ControlCode::Bell));
      }
      for (std::string_view piece : pieces) {
        by_text.push_text(piece);
        for (char32_t c : utf8::decode_lossy(piece)) by_char.push(Action::print(c));
      }
      EXPECT_EQ(debug_strings(by_text.actions()), debug_strings(by_char.actions()))
          << pieces.front() << " after control: " << after_control;
    }
  }
}

TEST(CollectingActor, TakeEmptiesTheList) {
  CollectingActor actor;
  actor(Action::print('a'));
  EXPECT_EQ(actor.size(), 1u);
  auto taken = actor.take();
  EXPECT_EQ(taken.size(), 1u);
  EXPECT_TRUE(actor.empty());
}

}  // namespace
}  // namespace escape_parser
