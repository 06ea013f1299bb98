/*
 * Runs the tmux grammar directly through run_grammar and compares its token trees and failure
 * reports as text. A table covers single start rules, with a flag that tells whether the expected
 * text describes tokens or a report. Separate tests build nested window layouts to pin the depth
 * limit and to show that input far beyond it fails as an ordinary error.
 */
#include "escape-parser/tmux-cc/grammar.h"

#include <string>

#include <gtest/gtest.h>

#include "escape-parser/tmux-cc/tests/test-support.h"

#include "escape-parser/tmux-cc/limits.h"

namespace escape_parser::tmux_cc {
namespace {

// Joins the top-level tokens with "; ". Nested tokens are already inside each token's debug text,
// in square brackets, so the two levels can be told apart in the expected strings.
std::string tokens_text(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& t : tokens) {
    if (!out.empty()) out += "; ";
    out += t.debug_text();
  }
  return out;
}

struct RunCase {
  Rule start;
  std::string input;
  std::string tokens;  // debug text of the result, or the report when `ok` is false
  // Defaults to true, so rows that expect tokens can leave it out.
  bool ok = true;
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << rule_name(c.start) << "_" << testing::name_safe(c.input);
}

class GrammarRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(GrammarRuns, GiveTokensOrReport) {
  const RunCase& c = GetParam();
  auto result = run_grammar(c.start, c.input);
  if (c.ok) {
    ASSERT_TRUE(result) << c.input << ": " << result.error().to_string();
    EXPECT_EQ(tokens_text(*result), c.tokens) << c.input;
  } else {
    ASSERT_FALSE(result) << c.input << " gave " << tokens_text(*result);
    EXPECT_EQ(result.error().to_string(), c.tokens) << c.input;
  }
}

// Token offsets count from 0 and exclude the end, while report columns count from 1. In
// "%window-pane-changed @1 %2" the window id is 21..23. For "80x24,0,0{40x24,0,0,1" the input ends
// after 21 characters, so the report names column 22. The row with a brace split directly inside
// another fails at column 18, the inner "{", where only "[" or "," is accepted: nested splits have
// to change direction.
const RunCase kRunCases[] = {
    // Silent rules leave their parts in place; line_entire ends with EOI.
    {Rule::line_entire, "%window-pane-changed @1 %2",
     "window_pane_changed 0..26 \"%window-pane-changed @1 %2\" [window_id 21..23 \"@1\" "
     "[number 22..23 \"1\"], pane_id 24..26 \"%2\" [number 25..26 \"2\"]]; EOI 26..26 \"\""},
    {Rule::line, "%exit", "exit 0..5 \"%exit\""},
    {Rule::line, "%exit now", "exit 0..9 \"%exit now\" [any_text 6..9 \"now\"]"},
    {Rule::line_entire, "%client-detached /dev/pts/4",
     "client_detached 0..27 \"%client-detached /dev/pts/4\" [client_name 17..27 \"/dev/pts/4\" "
     "[word 17..27 \"/dev/pts/4\"]]; EOI 27..27 \"\""},
    // Other start rules match a prefix.
    {Rule::number, "123abc", "number 0..3 \"123\""},
    {Rule::word, "ab/1-x", "word 0..4 \"ab/1\""},
    {Rule::any_text, "", "any_text 0..0 \"\""},
    {Rule::window_layout, "b25d,80x24,0,0,0 rest", "window_layout 0..16 \"b25d,80x24,0,0,0\""},
    {Rule::EOI, "", "EOI 0..0 \"\""},
    {Rule::layout_pane, "80x24,0,0,5",
     "layout_pane 0..11 \"80x24,0,0,5\" [number 0..2 \"80\", number 3..5 \"24\", number 6..7 "
     "\"0\", number 8..9 \"0\", number 10..11 \"5\"]"},
    {Rule::layout_window, "1x2,3,4{5x6,7,8,9,1x1,0,0,2}",
     "layout_split_horizontal 0..28 \"1x2,3,4{5x6,7,8,9,1x1,0,0,2}\" [layout_split_pane 0..7 "
     "\"1x2,3,4\" [number 0..1 \"1\", number 2..3 \"2\", number 4..5 \"3\", number 6..7 \"4\"], "
     "layout_pane 8..17 \"5x6,7,8,9\" [number 8..9 \"5\", number 10..11 \"6\", number 12..13 "
     "\"7\", number 14..15 \"8\", number 16..17 \"9\"], layout_pane 18..27 \"1x1,0,0,2\" "
     "[number 18..19 \"1\", number 20..21 \"1\", number 22..23 \"0\", number 24..25 \"0\", "
     "number 26..27 \"2\"]]"},
    // Reports: the furthest position and what was acceptable there.
    {Rule::number, "x", "expected number at column 1", false},
    {Rule::EOI, "x", "expected EOI at column 1", false},
    {Rule::layout_window, "80x24,0,0{40x24,0,0,1", "expected one of \",\", \"}\" at column 22",
     false},
    {Rule::layout_window, "80x24,0,0", "expected one of \",\", \"{\", \"[\" at column 10", false},
    {Rule::layout_window, "80x24,0,0{1x1,0,0{1x1,0,0,1}}",
     "expected one of \"[\", \",\" at column 18", false},
    {Rule::layout_window, "",
     "expected one of layout_pane, layout_split_horizontal, "
     "layout_split_vertical at column 1",
     false},
};

INSTANTIATE_TEST_SUITE_P(TmuxCcRules, GrammarRuns, ::testing::ValuesIn(kRunCases));

// Splits alternate between braces and brackets, `depth` levels deep.
std::string nested_layout(int depth) {
  // Closing signs are gathered in opening order and reversed at the end, so that the innermost
  // split closes first. Depth 2 gives "2x2,0,0{2x2,0,0[1x1,0,0,1]}".
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "2x2,0,0";
    open += i % 2 == 0 ? "{" : "[";
    close += i % 2 == 0 ? '}' : ']';
  }
  return open + "1x1,0,0,1" + std::string(close.rbegin(), close.rend());
}

TEST(TmuxCcGrammarDepth, SplitsNestUpToTheLimit) {
  auto deepest = run_grammar(Rule::layout_window, nested_layout(kMaxLayoutDepth));
  ASSERT_TRUE(deepest) << deepest.error().to_string();
  // The whole nest is one top-level token, as the inner splits are held inside the outer one.
  EXPECT_EQ(deepest->size(), 1u);

  auto deeper = run_grammar(Rule::layout_window, nested_layout(kMaxLayoutDepth + 1));
  ASSERT_FALSE(deeper);
  EXPECT_EQ(deeper.error().note, "layout nested deeper than 1024 splits");
  // Each level opens with 8 characters, seven for "2x2,0,0" and one for the bracket. The report
  // points just past the opening of split 1025, at column 8 * 1025 + 1 = 8201.
  EXPECT_EQ(deeper.error().to_string(),
            "layout nested deeper than 1024 splits at column " + std::to_string(8 * 1025 + 1));
}

TEST(TmuxCcGrammarDepth, VeryDeepInputFailsWithoutExhaustingTheStack) {
  // The opening part alone is 1.6 million characters. Recursing once per level could overflow the
  // stack and kill the test process, so the limit has to stop the descent early. The note shows
  // that the failure came from that limit.
  auto result = run_grammar(Rule::layout_window, nested_layout(200'000));
  ASSERT_FALSE(result);
  EXPECT_FALSE(result.error().note.empty());
}

}  // namespace
}  // namespace escape_parser::tmux_cc
