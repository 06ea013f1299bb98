// A search taken in turns finds exactly what one pass finds: random wrapped
// text, searched once with a turn after every logical line and once in a
// single turn, with every pattern kind.

#include <gtest/gtest.h>

#include <random>

#include "escape-parser/parser/collecting-actor.h"
#include "escape-parser/parser/parser.h"
#include "mux/local/pane-search.h"

namespace mux {
namespace {

using namespace std::chrono_literals;

// Makes 300 lines of 0 to 59 random words, so some lines are empty and the long ones wrap. The
// words cover case variants, a non-ASCII letter, a wide character and runs of spaces.
std::string random_text(std::mt19937& random) {
  static const std::vector<std::string> words = {"foo", "Foo", "FOO", "bar", "b\u00e4r", "\u65e5",
                                                 "id:42", " ", "  ", "x", "\u212A"};
  std::string out;
  for (int line = 0; line < 300; ++line) {
    const std::size_t count = random() % 60;
    for (std::size_t i = 0; i < count; ++i) out += words[random() % words.size()];
    out += "\r\n";
  }
  return out;
}

TEST(SearchInTurns, EveryTurnLengthFindsTheSame) {
  // The seed is fixed and the words are picked with a plain modulo, not a library distribution, so
  // the text is the same in every run and a failure repeats.
  std::mt19937 random(11);
  auto terminal = term::Terminal::create({10, 37, 0, 0, 96}, term::default_terminal_configuration(),
                                         "Corvane", "test", term::discarding_sink());
  ASSERT_TRUE(terminal);
  escape_parser::Parser parser;
  escape_parser::CollectingActor actions;
  parser.parse(random_text(random), actions);
  (*terminal)->perform_actions(actions.take());

  // The test starts no thread of its own and applies no more output from here on, so both searches
  // read the same text and must agree.
  TerminalMutex mutex;
  std::atomic<int> waiting{0};
  const SearchTarget target{mutex, waiting, **terminal};
  const std::vector<Pattern> patterns = {{Pattern::Kind::CaseSensitiveString, "foo"},
                                         {Pattern::Kind::CaseInSensitiveString, "B\u00c4R"},
                                         {Pattern::Kind::CaseSmartString, "bar"},
                                         {Pattern::Kind::Regex, "id:(\\d)|b.r"}};
  // Besides a range from the top, one starts in the middle of the text and one starts and ends at
  // row 200.
  const std::vector<RowRange> ranges = {{0, 400}, {37, 120}, {200, 200}};
  for (const Pattern& pattern : patterns) {
    for (const RowRange& range : ranges) {
      for (std::optional<std::uint32_t> limit : {std::optional<std::uint32_t>{}, std::optional(5u)}) {
        // Both collectors share this matcher and limit, so only the length of a turn differs
        // between the two searches.
        auto matcher = SearchMatcher::create(pattern);
        ASSERT_TRUE(matcher);
        SearchCollector one_pass(*matcher, limit);
        // An hour is never used up, so this search stays in one turn; the 0ns below is used up at
        // once, which makes that search pause as often as it can.
        search_in_turns(target, range, one_pass, 1h);
        SearchCollector in_turns(*matcher, limit);
        search_in_turns(target, range, in_turns, 0ns);
        const auto expected = one_pass.take();
        EXPECT_EQ(in_turns.take(), expected) << pattern.text << " " << range.start;
        // Two empty results would also be equal. The search from row 0 without a limit must
        // therefore find something; the narrower ranges may hold no match.
        if (range.start == 0 && !limit) {
          EXPECT_FALSE(expected.empty()) << pattern.text;
        }
      }
    }
  }
}

}  // namespace
}  // namespace mux
