#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vantile/input/tests/input-test-support.h"
#include "vantile/line-editor/line-editor.h"
#include "vantile/line-editor/tests/fake-terminal.h"

namespace vantile {

using input_types::KeyCode;
using input_types::Modifiers;
using input_types::term_keys::KeyEvent;
namespace {

using surface::AxisPosition;
using surface::Change;
using test_support::FakeTerminal;
using test_support::key;
using K = KeyCode::Kind;

InputEvent ctrl(char upper) {
  return key(KeyCode::Char(static_cast<char32_t>(upper)), Modifiers::CTRL);
}
InputEvent ch(char32_t c) { return key(KeyCode::Char(c)); }

struct Snapshot {
  EditStateKind state;
  std::string line;
  std::size_t cursor;
  std::optional<std::size_t> history_pos;
};

// A host that records the editor before each event and offers completions.
class TestHost : public BasicEditorHost {
 public:
  std::vector<Snapshot> snapshots;
  std::vector<std::vector<CompletionChoice>> completions;  // answers, in order
  int complete_calls = 0;

  std::optional<EditAction> resolve_action(const InputEvent&, LineEditor& editor) override {
    snapshots.push_back({editor.state(), editor.buffer().get_line(), editor.buffer().get_cursor(),
                         editor.history_position()});
    return std::nullopt;
  }
  std::vector<CompletionChoice> complete(std::string_view, std::size_t) override {
    ++complete_calls;
    if (completions.empty()) return {};
    auto answer = completions.front();
    completions.erase(completions.begin());
    return answer;
  }
};

// Feeds the events, then one more event without an action so that the
// host sees the editor after the last of them.
void feed(FakeTerminal& t, std::vector<InputEvent> events) {
  for (auto& e : events) t.inputs.push_back(std::move(e));
  t.inputs.push_back(InputEvent::wakeup());
}

void type(FakeTerminal& t, std::string_view text) {
  for (char c : text) t.inputs.push_back(ch(static_cast<unsigned char>(c)));
}

TEST(LineEditorTest, ReadsATypedLine) {
  FakeTerminal t;
  TestHost host;
  type(t, "hi!");
  t.inputs.push_back(key(KeyCode::Char(KeyCode::kEnter)));
  LineEditor editor(t);
  auto line = editor.read_line(host);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(*line, std::optional<std::string>("hi!"));
  EXPECT_EQ(editor.state(), EditStateKind::Idle);
  EXPECT_EQ(t.calls.front(), "raw");
  EXPECT_EQ(t.calls.back(), "cooked");
  EXPECT_EQ(t.calls[t.calls.size() - 2], "flush");
}

TEST(LineEditorTest, FirstRenderDrawsPromptAndLine) {
  FakeTerminal t;
  TestHost host;
  LineEditor editor(t);
  editor.set_prompt("$ ");
  ASSERT_TRUE(editor.read_line_with_initial_value(host, "ab").has_value());
  const std::vector<Change> expected = {
      Change::ClearToEndOfScreen{cell::ColorAttribute::default_color()},
      Change::AllAttributes{cell::CellAttributes()},
      Change::text("$ "),
      Change::AllAttributes{cell::CellAttributes()},
      Change::text("ab"),
      Change::CursorPosition{AxisPosition::relative(0), AxisPosition::relative(0)},
  };
  ASSERT_GE(t.renders.size(), 2u);
  EXPECT_EQ(t.renders[0], expected);
  // The end of the read moves below the editor and clears what is left.
  const std::vector<Change> finish = {
      Change::CursorPosition{AxisPosition::absolute(0), AxisPosition::relative(1)},
      Change::ClearToEndOfScreen{cell::ColorAttribute::default_color()},
  };
  EXPECT_EQ(t.renders.back(), finish);
}

TEST(LineEditorTest, LaterRendersStartByMovingBackToTheFirstRow) {
  FakeTerminal t;
  t.size = {24, 5, 0, 0};
  TestHost host;
  type(t, "abcdef");  // "> abcdef" spans two rows of five columns
  LineEditor editor(t);
  ASSERT_TRUE(editor.read_line(host).has_value());
  const auto& last_line_render = t.renders[t.renders.size() - 2];
  EXPECT_EQ(last_line_render.front(),
            (Change::CursorPosition{AxisPosition::absolute(0), AxisPosition::relative(-1)}));
  EXPECT_EQ(t.renders.back().front(),
            (Change::CursorPosition{AxisPosition::absolute(0), AxisPosition::relative(1)}));
}

TEST(LineEditorTest, PromptOfTerminalWidthPutsTheCursorOnTheNextRow) {
  FakeTerminal t;
  t.size = {24, 4, 0, 0};
  TestHost host;
  LineEditor editor(t);
  editor.set_prompt("abcd");
  ASSERT_TRUE(editor.read_line(host).has_value());
  const auto& r = t.renders[0];
  EXPECT_EQ(FakeTerminal::text_of(r), "abcd ");
  EXPECT_EQ(r.back(),
            (Change::CursorPosition{AxisPosition::relative(-1), AxisPosition::relative(0)}));
}

TEST(LineEditorTest, LineEndingAtTheRightEdgeGetsATrailingSpace) {
  FakeTerminal t;
  t.size = {24, 10, 0, 0};
  TestHost host;
  LineEditor editor(t);
  ASSERT_TRUE(editor.read_line_with_initial_value(host, "12345678").has_value());
  const auto& r = t.renders[0];
  EXPECT_EQ(FakeTerminal::text_of(r), "> 12345678 ");
  // The cursor (after the 8) stands at column 0 of the second row.
  EXPECT_EQ(r.back(),
            (Change::CursorPosition{AxisPosition::relative(-1), AxisPosition::relative(0)}));
  EXPECT_EQ(t.renders.back().front(),
            (Change::CursorPosition{AxisPosition::absolute(0), AxisPosition::relative(1)}));
}

// A wide character that does not fit in what is left of a row is drawn at
// the start of the next one, as the terminal puts it: the cursor stands
// where the terminal has it, and the next render starts from the right row.
TEST(LineEditorTest, AWideCharacterThatDoesNotFitGoesToTheNextRow) {
  FakeTerminal t;
  t.size = {24, 5, 0, 0};
  TestHost host;
  // "> \u65e5" fills four columns; "\u672c" takes the first two of the next row.
  t.inputs.push_back(key(K::LeftArrow));
  LineEditor editor(t);
  ASSERT_TRUE(editor.read_line_with_initial_value(host, "\u65e5\u672c").has_value());
  ASSERT_GE(t.renders.size(), 3u);
  // At the end of the line: where the drawing left the terminal's cursor.
  EXPECT_EQ(FakeTerminal::text_of(t.renders[0]), "> \u65e5\u672c");
  EXPECT_EQ(t.renders[0].back(),
            (Change::CursorPosition{AxisPosition::relative(0), AxisPosition::relative(0)}));
  // Before the second character: on it, at the start of the second row.
  EXPECT_EQ(t.renders[1].front(),
            (Change::CursorPosition{AxisPosition::absolute(0), AxisPosition::relative(-1)}));
  EXPECT_EQ(t.renders[1].back(),
            (Change::CursorPosition{AxisPosition::relative(-2), AxisPosition::relative(0)}));
  EXPECT_EQ(t.renders.back().front(),
            (Change::CursorPosition{AxisPosition::absolute(0), AxisPosition::relative(1)}));
}

TEST(LineEditorTest, EditingKeys) {
  struct Case {
    const char* name;
    std::vector<InputEvent> events;
    std::string expected;
  };
  const Case cases[] = {
      {"left and insert", {ch('a'), ch('c'), key(K::LeftArrow), ch('b')}, "abc"},
      {"home and end", {ch('b'), key(K::Home), ch('a'), key(K::End), ch('c')}, "abc"},
      {"ctrl a and e", {ch('b'), ctrl('A'), ch('a'), ctrl('E'), ch('c')}, "abc"},
      {"ctrl b and f", {ch('a'), ch('c'), ctrl('B'), ch('b'), ctrl('F'), ch('d')}, "abcd"},
      {"backspace", {ch('a'), ch('x'), key(KeyCode::Char(KeyCode::kBackspace)), ch('b')}, "ab"},
      {"ctrl h", {ch('a'), ch('x'), ctrl('H')}, "a"},
      {"delete",
       {ch('a'), ch('x'), ch('b'), key(K::LeftArrow), key(K::LeftArrow),
        key(KeyCode::Char(KeyCode::kDelete))},
       "ab"},
      {"ctrl k", {ch('a'), ch('b'), key(K::LeftArrow), ctrl('K')}, "a"},
      {"ctrl u", {ch('a'), ch('b'), key(K::LeftArrow), ctrl('U')}, "b"},
      {"ctrl w",
       {ch('o'), ch('n'), ch('e'), ch(' '), ch('t'), ch('w'), ch('o'), ctrl('W')},
       "one "},
      {"alt b and f",
       {ch('o'), ch('n'), ch('e'), ch(' '), ch('t'), ch('w'), ch('o'),
        key(KeyCode::Char('b'), Modifiers::ALT), ch('X'), key(KeyCode::Char('f'), Modifiers::ALT),
        ch('Y')},
       "one XtwoY"},
      {"alt left",
       {ch('a'), ch(' '), ch('b'), ch('c'), key(K::LeftArrow, Modifiers::ALT), ch('X')},
       "a Xbc"},
      {"shift char inserts", {key(KeyCode::Char('A'), Modifiers::SHIFT)}, "A"},
      {"lower-case ctrl letter does nothing",
       {ch('x'), key(KeyCode::Char('a'), Modifiers::CTRL), ch('y')},
       "xy"},
      {"application arrows", {ch('a'), ch('c'), key(K::ApplicationLeftArrow), ch('b')}, "abc"},
      {"paste inserts once", {ch('a'), InputEvent::paste("xyz"), ch('b')}, "axyzb"},
      {"mouse and resize do nothing",
       {ch('a'), InputEvent::mouse({}), InputEvent::resize(1, 1), ch('b')},
       "ab"},
  };
  for (const Case& c : cases) {
    FakeTerminal t;
    TestHost host;
    for (const auto& e : c.events) t.inputs.push_back(e);
    t.inputs.push_back(key(KeyCode::Char(KeyCode::kEnter)));
    LineEditor editor(t);
    auto line = editor.read_line(host);
    ASSERT_TRUE(line.has_value()) << c.name;
    EXPECT_EQ(*line, std::optional<std::string>(c.expected)) << c.name;
  }
}

TEST(LineEditorTest, CancelEndOfInputAndRunningOutOfInput) {
  {
    FakeTerminal t;
    TestHost host;
    t.inputs = {ch('a'), ctrl('C')};
    LineEditor editor(t);
    auto line = editor.read_line(host);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, std::nullopt);
  }
  {
    FakeTerminal t;
    TestHost host;
    t.inputs = {ch('a'), ctrl('D')};
    LineEditor editor(t);
    auto line = editor.read_line(host);
    ASSERT_FALSE(line.has_value());
    EXPECT_EQ(line.error().display(), "End Of File");
    ASSERT_NE(line.error().io_error(), nullptr);
    EXPECT_TRUE(line.error().io_error()->is_unexpected_eof());
    EXPECT_EQ(t.calls.back(), "cooked");
    EXPECT_EQ(editor.state(), EditStateKind::Idle);
  }
  {
    FakeTerminal t;
    TestHost host;
    t.inputs = {ch('a'), ch('b')};  // then poll_input answers nothing
    LineEditor editor(t);
    auto line = editor.read_line(host);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, std::optional<std::string>("ab"));
  }
}

TEST(LineEditorTest, RecursiveReadFails) {
  FakeTerminal t;
  class RecursiveHost : public BasicEditorHost {
   public:
    std::optional<ToolkitResult<std::optional<std::string>>> inner;
    std::optional<EditAction> resolve_action(const InputEvent&, LineEditor& editor) override {
      inner = editor.read_line(*this);
      return std::nullopt;
    }
  } host;
  t.inputs = {ch('a')};
  LineEditor editor(t);
  ASSERT_TRUE(editor.read_line(host).has_value());
  ASSERT_TRUE(host.inner.has_value());
  ASSERT_FALSE(host.inner->has_value());
  EXPECT_EQ(host.inner->error().display(), "recursive call to read_line!");
}

TEST(LineEditorTest, RenderFailureEndsTheReadAndStillRestoresTheMode) {
  FakeTerminal t;
  TestHost host;
  t.fail_render = ToolkitError("broken pipe");
  t.inputs = {ch('a')};
  LineEditor editor(t);
  auto line = editor.read_line(host);
  ASSERT_FALSE(line.has_value());
  EXPECT_EQ(line.error().display(), "broken pipe");
  EXPECT_EQ(t.calls.back(), "cooked");
  EXPECT_EQ(editor.state(), EditStateKind::Idle);
}

TEST(LineEditorTest, FailedFinishingRenderStillRestoresCookedMode) {
  FakeTerminal t;
  TestHost host;
  t.fail_render = ToolkitError("gone");
  t.renders_before_failure = 3;  // the first one and those after "a" and Enter
  t.inputs = {ch('a'), key(KeyCode::Char(KeyCode::kEnter))};
  LineEditor editor(t);
  auto line = editor.read_line(host);
  ASSERT_FALSE(line.has_value());
  EXPECT_EQ(line.error().display(), "gone");
  EXPECT_EQ(t.calls.back(), "cooked");
}

TEST(LineEditorTest, HistoryRecall) {
  FakeTerminal t;
  TestHost host;
  host.basic_history().add("one");
  host.basic_history().add("two");
  type(t, "new");
  feed(t, {key(K::UpArrow), key(K::UpArrow), key(K::UpArrow), key(K::DownArrow), key(K::DownArrow),
           key(K::DownArrow), ctrl('P'), ctrl('N')});
  LineEditor editor(t);
  ASSERT_TRUE(editor.read_line(host).has_value());
  const auto& s = host.snapshots;
  ASSERT_EQ(s.size(), 12u);
  // Snapshot i shows the editor before event i.
  EXPECT_EQ(s[4].line, "two");
  EXPECT_EQ(s[4].cursor, 3u);
  EXPECT_EQ(s[4].history_pos, 1u);
  EXPECT_EQ(s[5].line, "one");
  EXPECT_EQ(s[6].line, "one");  // Up at index 0 stays there
  EXPECT_EQ(s[6].history_pos, 0u);
  EXPECT_EQ(s[7].line, "two");
  EXPECT_EQ(s[8].line, "new");  // past the newest: the line typed before
  EXPECT_EQ(s[9].line, "");     // and then an empty line
  // The position stayed at "two" when the typed line came back.
  EXPECT_EQ(s[10].line, "one");
  EXPECT_EQ(s[11].line, "two");
}

TEST(LineEditorTest, IncrementalSearch) {
  FakeTerminal t;
  TestHost host;
  host.basic_history().add("git status");
  host.basic_history().add("make test");
  host.basic_history().add("git commit");
  feed(t, {ctrl('R'), ch('s'), ch('t'), ctrl('R'), ctrl('R'), key(K::LeftArrow)});
  LineEditor editor(t);
  ASSERT_TRUE(editor.read_line(host).has_value());
  const auto& s = host.snapshots;
  ASSERT_EQ(s.size(), 7u);
  EXPECT_EQ(s[1].state, EditStateKind::Searching);
  EXPECT_EQ(s[1].line, "");  // the buffer holds the pattern
  EXPECT_EQ(s[1].history_pos, 2u);
  EXPECT_EQ(s[3].line, "st");
  EXPECT_EQ(s[3].history_pos, 1u);  // "make test" is the newest with "st"
  EXPECT_EQ(s[4].history_pos, 0u);  // a further step: "git status"
  EXPECT_EQ(s[5].history_pos, 0u);  // no older match: stays
  // Left ends the search with the cursor at the match, then moves left.
  EXPECT_EQ(s[6].state, EditStateKind::Editing);
  EXPECT_EQ(s[6].line, "git status");
  EXPECT_EQ(s[6].cursor, 3u);

  // The status line below the line shows the direction and the pattern; the
  // matched line is shown with the cursor at the match.
  // Renders: the first one, then one per event; the fourth follows "t".
  ASSERT_GE(t.renders.size(), 4u);
  EXPECT_EQ(FakeTerminal::text_of(t.renders[3]), "> make test\r\nbck-i-search: st_");
}

TEST(LineEditorTest, SearchWithEmptyPatternShowsNewestEntryAtItsStart) {
  FakeTerminal t;
  TestHost host;
  host.basic_history().add("older");
  host.basic_history().add("newest");
  type(t, "typed");
  t.inputs.push_back(ctrl('R'));
  LineEditor editor(t);
  auto line = editor.read_line(host);  // input runs out while searching
  ASSERT_TRUE(line.has_value());
  const auto& r = t.renders[t.renders.size() - 2];
  const std::string text = FakeTerminal::text_of(r);
  EXPECT_EQ(text, "> newest\r\nbck-i-search: _");
  // Cursor at the start of "newest": column 2 of row 0, from the end of the status line (15, 1).
  EXPECT_EQ(r.back(),
            (Change::CursorPosition{AxisPosition::relative(2 - 15), AxisPosition::relative(-1)}));
}

TEST(LineEditorTest, SearchWithEmptyHistoryOnlyEmptiesTheBuffer) {
  FakeTerminal t;
  TestHost host;
  type(t, "abc");
  feed(t, {ctrl('R')});
  LineEditor editor(t);
  ASSERT_TRUE(editor.read_line(host).has_value());
  const Snapshot& s = host.snapshots.back();
  EXPECT_EQ(s.state, EditStateKind::Editing);
  EXPECT_EQ(s.line, "");
}

TEST(LineEditorTest, PasteWhileSearchingExtendsThePattern) {
  FakeTerminal t;
  TestHost host;
  host.basic_history().add("alpha beta");
  host.basic_history().add("gamma");
  feed(t, {ctrl('R'), InputEvent::paste("bet"), key(KeyCode::Char(KeyCode::kEnter))});
  LineEditor editor(t);
  auto line = editor.read_line(host);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(host.snapshots[2].line, "bet");
  EXPECT_EQ(host.snapshots[2].history_pos, 0u);
  EXPECT_EQ(*line, std::optional<std::string>("alpha beta"));
}

TEST(LineEditorTest, ForwardSearch) {
  FakeTerminal t;
  TestHost host;
  host.basic_history().add("x1");
  host.basic_history().add("y");
  host.basic_history().add("x2");
  feed(t, {ctrl('R'), ch('x'), ctrl('R'), ctrl('S'), key(KeyCode::Char(KeyCode::kEnter))});
  LineEditor editor(t);
  auto line = editor.read_line(host);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(host.snapshots[3].history_pos, 0u);
  EXPECT_EQ(host.snapshots[4].history_pos, 2u);
  EXPECT_EQ(*line, std::optional<std::string>("x2"));
}

TEST(LineEditorTest, CompletionCyclesThroughCandidates) {
  FakeTerminal t;
  TestHost host;
  // "git ch" with the cursor at the end: replace "ch".
  host.completions = {{{"checkout", 4, 6}, {"cherry-pick", 4, 6}}};
  type(t, "git ch");
  feed(t, {key(KeyCode::Char(KeyCode::kTab)), key(KeyCode::Char(KeyCode::kTab)),
           key(KeyCode::Char(KeyCode::kTab))});
  LineEditor editor(t);
  ASSERT_TRUE(editor.read_line(host).has_value());
  const auto& s = host.snapshots;
  EXPECT_EQ(s[7].line, "git checkout");
  EXPECT_EQ(s[7].cursor, 12u);
  EXPECT_EQ(s[8].line, "git cherry-pick");
  EXPECT_EQ(s[8].cursor, 15u);
  EXPECT_EQ(s[9].line, "git checkout");
  EXPECT_EQ(host.complete_calls, 1);
}

TEST(LineEditorTest, SingleCandidateStoresNoCycle) {
  FakeTerminal t;
  TestHost host;
  host.completions = {{{"status", 4, 6}}, {}};
  type(t, "git st");
  feed(t, {key(KeyCode::Char(KeyCode::kTab)), key(KeyCode::Char(KeyCode::kTab))});
  LineEditor editor(t);
  ASSERT_TRUE(editor.read_line(host).has_value());
  EXPECT_EQ(host.snapshots.back().line, "git status");
  EXPECT_EQ(host.complete_calls, 2);
}

TEST(LineEditorTest, CandidateRangesOutsideTheLineAreKeptInside) {
  FakeTerminal t;
  TestHost host;
  host.completions = {{{"zz", 50, 99}}};
  type(t, "ab");
  feed(t, {key(KeyCode::Char(KeyCode::kTab))});
  LineEditor editor(t);
  ASSERT_TRUE(editor.read_line(host).has_value());
  EXPECT_EQ(host.snapshots.back().line, "abzz");
  EXPECT_EQ(host.snapshots.back().cursor, 4u);
}

TEST(LineEditorTest, HostActionsComeFirst) {
  FakeTerminal t;
  class UpperHost : public BasicEditorHost {
   public:
    std::optional<EditAction> resolve_action(const InputEvent& e, LineEditor&) override {
      if (const KeyEvent* k = e.as_key(); k && k->key.as_char() && *k->key.as_char() == 'x') {
        return EditAction::insert_text(2, "XY");
      }
      return std::nullopt;
    }
  } host;
  t.inputs = {ch('a'), ch('x'), key(KeyCode::Char(KeyCode::kEnter))};
  LineEditor editor(t);
  auto line = editor.read_line(host);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(*line, std::optional<std::string>("aXYXY"));
}

TEST(LineEditorTest, PreviewIsShownBelowTheLineWhileEditing) {
  FakeTerminal t;
  class PreviewHost : public BasicEditorHost {
   public:
    std::vector<OutputPiece> render_preview(std::string_view line) override {
      return {OutputPiece::text("len=" + std::to_string(line.size()))};
    }
  } host;
  t.inputs = {ch('a'), ch('b')};
  LineEditor editor(t);
  ASSERT_TRUE(editor.read_line(host).has_value());
  EXPECT_EQ(FakeTerminal::text_of(t.renders[t.renders.size() - 2]), "> ab\r\nlen=2");
  // The end move goes below the preview row.
  EXPECT_EQ(t.renders.back().front(),
            (Change::CursorPosition{AxisPosition::absolute(0), AxisPosition::relative(2)}));
}

TEST(LineEditorTest, RedrawClearsTheScreen) {
  FakeTerminal t;
  TestHost host;
  t.inputs = {ctrl('L')};
  LineEditor editor(t);
  ASSERT_TRUE(editor.read_line(host).has_value());
  const std::vector<Change> clear = {Change::ClearScreen{cell::ColorAttribute::default_color()}};
  EXPECT_EQ(t.renders[1], clear);
}

TEST(BasicHistoryTest, AddGetLastAndSearch) {
  BasicHistory h;
  EXPECT_EQ(h.last(), std::nullopt);
  EXPECT_EQ(h.search(0, SearchDirection::Backward, ""), std::nullopt);
  h.add("alpha");
  h.add("beta");
  h.add("beta");  // the newest again: ignored
  h.add("alphabet");
  EXPECT_EQ(h.size(), 3u);
  EXPECT_EQ(h.last(), 2u);
  EXPECT_EQ(h.get(1), "beta");
  EXPECT_EQ(h.get(3), std::nullopt);
  EXPECT_EQ(h.search(2, SearchDirection::Backward, "bet"), (HistoryMatch{"alphabet", 2, 5}));
  EXPECT_EQ(h.search(1, SearchDirection::Backward, "alpha"), (HistoryMatch{"alpha", 0, 0}));
  EXPECT_EQ(h.search(0, SearchDirection::Forward, "bet"), (HistoryMatch{"beta", 1, 0}));
  EXPECT_EQ(h.search(3, SearchDirection::Backward, "a"), std::nullopt);
  EXPECT_EQ(h.search(2, SearchDirection::Forward, "zzz"), std::nullopt);
}

}  // namespace
}  // namespace vantile
