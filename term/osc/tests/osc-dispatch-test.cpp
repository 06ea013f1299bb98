// Titles, hyperlinks, the clipboard, notifications, progress, the working
// directory and prompt marks, fed as bytes through the terminal's parser.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "term/osc/osc-handlers.h"
#include "term/terminal/tests/test-support.h"
#include "test-support/capture-logger.h"

namespace term {
namespace {

using cell::SemanticType;

// An icon title that was never set, or was cleared, is stored as nullopt, but the alert for OSC 0
// still carries the new title as icon title. OSC 2 leaves a stored icon title alone. An empty OSC
// 2 stores an empty title, while an empty OSC 1 clears the icon title. "tondrel-tty" is the title
// when none has been set.
TEST(OscTitles, TitleAndIconAndTheirAlerts) {
  const struct {
    const char* what;
    std::string input;
    std::string title;
    std::optional<std::string> icon;
    std::vector<Alert> alerts;
  } cases[] = {
      {"OSC 0 sets both, icon alert second", "\x1b]0;both\x07", "both", std::nullopt,
       {Alert::WindowTitleChanged{"both"}, Alert::IconTitleChanged{"both"}}},
      {"OSC 0 clears an earlier icon title", "\x1b]1;icon\x07\x1b]0;t\x1b\\", "t", std::nullopt,
       {Alert::IconTitleChanged{"icon"}, Alert::WindowTitleChanged{"t"},
        Alert::IconTitleChanged{"t"}}},
      {"OSC 2 sets the window title only", "\x1b]1;icon\x07\x1b]2;win\x07", "win", "icon",
       {Alert::IconTitleChanged{"icon"}, Alert::WindowTitleChanged{"win"}}},
      {"OSC 2 with nothing stores an empty title", "\x1b]2;\x07", "", std::nullopt,
       {Alert::WindowTitleChanged{""}}},
      {"OSC 1 with nothing clears the icon title", "\x1b]1;icon\x07\x1b]1;\x07", "tondrel-tty",
       std::nullopt, {Alert::IconTitleChanged{"icon"}, Alert::IconTitleChanged{std::nullopt}}},
      {"titles are kept as received", "\x1b]2;caf\xc3\xa9 \xe2\x9c\x93\x07",
       "caf\xc3\xa9 \xe2\x9c\x93", std::nullopt,
       {Alert::WindowTitleChanged{"caf\xc3\xa9 \xe2\x9c\x93"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = testing::make_terminal();
    t.feed(c.input);
    EXPECT_EQ(t->get_title(), c.title);
    EXPECT_EQ(t->titles.icon_title, c.icon);
    // Compares the whole list, so the order of the alerts counts and an extra one fails the case.
    EXPECT_EQ(*t.alerts, c.alerts);
  }
}

TEST(OscTitles, TextBeforeTheTitleIsPrintedFirst) {
  auto t = testing::make_terminal();
  // The literal is split because "c" is a hex digit: "\x07c" would be read as the single character
  // 0x7c. The same split appears in other inputs below.
  t.feed("ab\x1b]2;x\x07" "c");
  EXPECT_EQ(t.row(0), "abc");
}

// The link belongs to the pen while it is in force, so each cell printed meanwhile gets it. An
// empty URI ends it.
TEST(OscHyperlinks, PrintedCellsShareOneLinkUntilItEnds) {
  auto t = testing::make_terminal();
  t.feed("\x1b]8;id=1;https://example.com/\x1b\\ab\x1b]8;;\x1b\\" "c");
  const auto a = t.cell_attrs(0, 0).hyperlink();
  const auto b = t.cell_attrs(1, 0).hyperlink();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->uri, "https://example.com/");
  EXPECT_EQ(a->params.at("id"), "1");
  // Compares addresses: the two cells must share one record, not hold equal copies.
  EXPECT_EQ(a.get(), b.get());
  EXPECT_FALSE(t.cell_attrs(2, 0).hyperlink());
  // Ending the link must clear the pen too, or text printed later would carry it.
  EXPECT_FALSE(t->pen.hyperlink());
}

// A second link replaces the first without an empty OSC 8 between them, and the cell already
// printed keeps its own.
TEST(OscHyperlinks, ANewLinkIsANewRecord) {
  auto t = testing::make_terminal();
  t.feed("\x1b]8;;https://a/\x07x\x1b]8;;https://b/\x07y");
  ASSERT_TRUE(t.cell_attrs(0, 0).hyperlink());
  ASSERT_TRUE(t.cell_attrs(1, 0).hyperlink());
  EXPECT_EQ(t.cell_attrs(0, 0).hyperlink()->uri, "https://a/");
  EXPECT_EQ(t.cell_attrs(1, 0).hyperlink()->uri, "https://b/");
}

// Both limits are inclusive and apply separately: a URI of 8192 bytes or an id of 256 bytes still
// links, one byte more does not. The id is counted without its "id=" prefix.
TEST(OscHyperlinks, AnOverLongUriOrIdMakesNoLink) {
  const struct {
    const char* what;
    std::size_t uri_bytes;
    std::size_t id_bytes;
    bool linked;
  } cases[] = {
      {"URI at the limit", kMaxHyperlinkUriBytes, 1, true},
      {"URI over the limit", kMaxHyperlinkUriBytes + 1, 1, false},
      {"id at the limit", 20, kMaxHyperlinkIdBytes, true},
      {"id over the limit", 20, kMaxHyperlinkIdBytes + 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = testing::make_terminal();
    const std::string uri = "https://a/" + std::string(c.uri_bytes - 10, 'u');
    // A link in force before: the over-long one ends it rather than
    // letting the text after it carry the old one.
    t.feed("\x1b]8;;https://old/\x07o\x1b]8;id=" + std::string(c.id_bytes, 'i') + ";" + uri +
           "\x07x");
    // Column 1 holds the "x"; the "o" printed under the old link stands in column 0.
    const auto link = t.cell_attrs(1, 0).hyperlink();
    EXPECT_EQ(link != nullptr, c.linked);
    if (link) {
      EXPECT_EQ(link->uri, uri);
    }
  }
}

// Two links over the limit in one terminal must leave a single warning, so that a program
// repeating them cannot flood the log.
TEST(OscHyperlinks, OverLongLinksAreReportedOnce) {
  auto t = testing::make_terminal();
  // The logger is shared by the tests of the process; records from an earlier test would be
  // counted here too.
  test_support::CaptureLogger::instance().clear();
  // The letters alone reach the limit, and the prefix takes the URI 10 bytes over it.
  const std::string link = "\x1b]8;;https://a/" + std::string(kMaxHyperlinkUriBytes, 'u') + "\x07";
  t.feed(link + "x" + link + "y");
  std::size_t warnings = 0;
  for (const auto& r : test_support::CaptureLogger::instance().records()) {
    if (r.message.find("OSC 8 link ignored") != std::string::npos) ++warnings;
  }
  EXPECT_EQ(warnings, 1u);
}

// A cut in the middle of a UTF-8 character would leave an invalid title, so the title may end up
// shorter than the limit.
TEST(OscTitles, LongTitlesAreCutAtACharacterBoundary) {
  auto t = testing::make_terminal();
  // "a" and then two-byte characters: byte 65536 continues one, so the cut
  // falls a byte earlier.
  std::string title = "a";
  // Gives 1 + 80000 bytes, well over the limit.
  for (int i = 0; i < 40000; ++i) title += "\xc3\xa9";
  t.feed("\x1b]2;" + title + "\x07");
  EXPECT_EQ(t->get_title().size(), Titles::kMaxTitleBytes - 1);
  EXPECT_EQ(t->get_title(), title.substr(0, Titles::kMaxTitleBytes - 1));
  // The alert carries the title as cut, not as received.
  EXPECT_EQ(*t.alerts, std::vector<Alert>{Alert::WindowTitleChanged{t->get_title()}});

  // With one-byte characters each position is a boundary, so the title is cut at exactly the
  // limit.
  t.feed("\x1b]0;" + std::string(Titles::kMaxTitleBytes + 5, 't') + "\x07");
  EXPECT_EQ(t->get_title(), std::string(Titles::kMaxTitleBytes, 't'));
}

// Stands in for the system clipboard: it notes the calls and can be told to fail.
class RecordingClipboard : public Clipboard {
 public:
  std::vector<std::pair<ClipboardSelection, std::optional<std::string>>> calls;
  bool fail = false;
  errors::Result<void> set_contents(ClipboardSelection selection,
                                    std::optional<std::string> text) override {
    // Recorded before the failure is returned, so that a failed call still shows up in calls.
    calls.emplace_back(selection, std::move(text));
    if (fail) return errors::fail("clipboard is gone");
    return {};
  }
};

// The primary selection is chosen when the letters are exactly "p"; the other sets in the table,
// "cp" among them, go to the clipboard with a single call. A command without data clears, which
// reaches the clipboard as nullopt.
TEST(OscClipboard, SelectionSetsMapOntoTheClipboards) {
  using Call = std::pair<ClipboardSelection, std::optional<std::string>>;
  constexpr auto C = ClipboardSelection::Clipboard;
  constexpr auto P = ClipboardSelection::PrimarySelection;
  // "czNjcmV0" is "s3cret".
  const struct {
    const char* what;
    std::string input;
    std::vector<Call> calls;
  } cases[] = {
      {"clipboard", "\x1b]52;c;czNjcmV0\x07", {{C, "s3cret"}}},
      {"exactly primary", "\x1b]52;p;czNjcmV0\x07", {{P, "s3cret"}}},
      {"clipboard and primary together", "\x1b]52;cp;czNjcmV0\x07", {{C, "s3cret"}}},
      {"select", "\x1b]52;s;czNjcmV0\x1b\\", {{C, "s3cret"}}},
      {"no letters", "\x1b]52;;czNjcmV0\x07", {{C, "s3cret"}}},
      {"cut buffer", "\x1b]52;0;czNjcmV0\x07", {{C, "s3cret"}}},
      {"clear", "\x1b]52;p\x07", {{P, std::nullopt}}},
      {"query is never answered", "\x1b]52;c;?\x07", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = testing::make_terminal();
    auto clipboard = std::make_shared<RecordingClipboard>();
    t->set_clipboard(clipboard);
    t.feed(c.input);
    EXPECT_EQ(clipboard->calls, c.calls);
    (void)t->write_answer("|");
    (void)t->flush_answers();
    // The marker is the first byte to arrive, so the command itself sent nothing back, the query
    // included.
    EXPECT_EQ(t.answers->wait_for(1), "|");
  }
}

// The first command comes before a clipboard is set, the other two meet one that fails. In neither
// case is the text around them disturbed.
TEST(OscClipboard, FailuresAndAMissingClipboardChangeNothingElse) {
  auto t = testing::make_terminal();
  t.feed("\x1b]52;c;czNjcmV0\x07" "a");
  auto clipboard = std::make_shared<RecordingClipboard>();
  clipboard->fail = true;
  t->set_clipboard(clipboard);
  t.feed("\x1b]52;c;czNjcmV0\x07\x1b]52;c\x07" "b");
  // The set and the clear were both tried; the first failure does not stop later commands from
  // reaching the clipboard.
  EXPECT_EQ(clipboard->calls.size(), 2u);
  EXPECT_EQ(t.row(0), "ab");
}

// With one parameter after "notify" the text is the body and the toast has no title; with two, the
// first is the title. A command with no parameters there, or with another extension name, raises
// no alert.
TEST(OscNotifications, ToastsFromOsc9And777) {
  using Toast = Alert::ToastNotification;
  const struct {
    const char* what;
    std::string input;
    std::vector<Alert> alerts;
  } cases[] = {
      {"OSC 9", "\x1b]9;done\x07", {Toast{std::nullopt, "done", true}}},
      {"777 with title and body", "\x1b]777;notify;T;B\x07", {Toast{"T", "B", true}}},
      {"777 with body only", "\x1b]777;notify;B\x07", {Toast{std::nullopt, "B", true}}},
      {"777 extra parameters ignored", "\x1b]777;notify;T;B;x\x07", {Toast{"T", "B", true}}},
      {"777 notify alone is malformed", "\x1b]777;notify\x07", {}},
      {"777 other extension", "\x1b]777;other;T;B\x07", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = testing::make_terminal();
    t.feed(c.input);
    EXPECT_EQ(*t.alerts, c.alerts);
  }
}

// The third argument leaves the terminal without an alert handler. Commands that would alert must
// still do the rest of their work, such as storing the title.
TEST(OscNotifications, WithoutAnAlertHandlerNothingBreaks) {
  auto t = testing::make_terminal(80, 24, false);
  t.feed("\x1b]9;done\x07\x1b]777;notify;T;B\x07\x1b]2;t\x07ok");
  EXPECT_EQ(t.row(0), "ok");
  EXPECT_EQ(t->get_title(), "t");
}

// Paused is treated as no progress. A terminal starts with none, so a pause at the start changes
// nothing and stays silent, while a pause after 50 percent alerts with none.
TEST(OscProgress, AnAlertOnlyWhenTheProgressChanges) {
  const struct {
    const char* what;
    std::string input;
    std::vector<Progress> alerted;
    Progress final;
  } cases[] = {
      {"percentage", "\x1b]9;4;1;50\x07", {Progress::percentage(50)}, Progress::percentage(50)},
      {"same percentage twice", "\x1b]9;4;1;50\x07\x1b]9;4;1;50\x07", {Progress::percentage(50)},
       Progress::percentage(50)},
      {"paused after none", "\x1b]9;4;4\x07", {}, Progress::none()},
      {"paused after a percentage", "\x1b]9;4;1;50\x07\x1b]9;4;4\x07",
       {Progress::percentage(50), Progress::none()}, Progress::none()},
      {"error then indeterminate then none", "\x1b]9;4;2;7\x07\x1b]9;4;3\x07\x1b]9;4;0\x07",
       {Progress::error(7), Progress::indeterminate(), Progress::none()}, Progress::none()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = testing::make_terminal();
    t.feed(c.input);
    std::vector<Alert> expected;
    // Wraps the expected values as alerts so that the whole list can be compared; an alert of
    // another kind would fail the case too.
    for (const Progress& p : c.alerted) expected.push_back(Alert::Progress{p});
    EXPECT_EQ(*t.alerts, expected);
    EXPECT_EQ(t->progress, c.final);
  }
}

// The alert says that a report came in, not that the directory is valid: the bare path raises one
// as well although it clears the directory.
TEST(OscWorkingDirectory, AbsoluteUrlsAreKeptAndEveryReportAlerts) {
  const struct {
    const char* what;
    std::string input;
    std::optional<std::string> dir;
  } cases[] = {
      {"file URL", "\x1b]7;file://host/home/me\x07", "file://host/home/me"},
      {"any host is accepted", "\x1b]7;file://elsewhere.example/tmp\x1b\\",
       "file://elsewhere.example/tmp"},
      {"any scheme", "\x1b]7;sftp://host/srv\x07", "sftp://host/srv"},
      {"a bare path clears", "\x1b]7;file:///a\x07\x1b]7;/home/me\x07", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = testing::make_terminal();
    t.feed(c.input);
    EXPECT_EQ(t->current_dir, c.dir);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(t.alerts->empty());
    for (const Alert& a : *t.alerts) {
      EXPECT_TRUE(std::holds_alternative<Alert::CurrentWorkingDirectoryChanged>(a.value));
    }
  }
}

// The semantic type of the cells of one row, one letter per cell:
// P(rompt), I(nput), O(utput).
std::string zones_of_row(const testing::TestTerminal& t, VisibleRowIndex y, std::size_t cols) {
  std::string out;
  for (std::size_t x = 0; x < cols; ++x) {
    // Cells that were never printed on read as Output, which explains the O at the end of the
    // short rows below.
    switch (t.cell_attrs(x, y).semantic_type()) {
      case SemanticType::Prompt: out += 'P'; break;
      case SemanticType::Input: out += 'I'; break;
      case SemanticType::Output: out += 'O'; break;
    }
  }
  return out;
}

TEST(OscSemanticPrompt, MarksDecideTheZonesOfPrintedCells) {
  const struct {
    const char* what;
    std::string input;
    std::vector<std::string> rows;  // first 4 cells of rows 0 and 1
  } cases[] = {
      {"prompt, input until the next mark, output",
       "\x1b]133;A\x07$ \x1b]133;B\x07ls\x1b]133;C\x07\r\nout", {"PPII", "OOOO"}},
      {"input until end of line turns to output at the new row",
       "\x1b]133;P\x07> \x1b]133;I\x07" "ab\r\ncd", {"PPII", "OOOO"}},
      {"input until the next mark stays input across rows",
       "\x1b]133;P\x07> \x1b]133;B\x07" "ab\r\ncd", {"PPII", "IIOO"}},
      {"command status changes nothing", "\x1b]133;A\x07$\x1b]133;D;1\x07x", {"PPOO", "OOOO"}},
      {"end of command starts a fresh line and a prompt", "out\x1b]133;D;0\x07\x1b]133;A\x07$",
       {"OOOO", "POOO"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Ten columns are enough that none of the inputs wraps, so the row breaks come from the inputs
    // and marks alone.
    auto t = testing::make_terminal(10, 5);
    t.feed(c.input);
    EXPECT_EQ(zones_of_row(t, 0, 4), c.rows[0]);
    EXPECT_EQ(zones_of_row(t, 1, 4), c.rows[1]);
  }
}

// The ends of a zone are inclusive: "$ " covers columns 0 to 1 and "ls" columns 2 to 3.
TEST(OscSemanticPrompt, ZonesAreReadBack) {
  auto t = testing::make_terminal(10, 5);
  t.feed("\x1b]133;A\x07$ \x1b]133;B\x07ls\x1b]133;C\x07\r\nout");
  const std::vector<SemanticZone> zones = t->get_semantic_zones();
  // Guards the indexing below. At least three zones are asked for because the output follows the
  // prompt and the input.
  ASSERT_GE(zones.size(), 3u);
  EXPECT_EQ(zones[0].semantic_type, SemanticType::Prompt);
  EXPECT_EQ(zones[0].start_x, 0u);
  EXPECT_EQ(zones[0].end_x, 1u);
  EXPECT_EQ(zones[1].semantic_type, SemanticType::Input);
  EXPECT_EQ(zones[1].start_x, 2u);
  EXPECT_EQ(zones[1].end_x, 3u);
}

// Cursor sequences count from 1 and the expected positions from 0. In the origin mode row the
// region is rows 5 to 8 and the left margin is column 10, so "1;11H" lands on row 5, column 20;
// the fresh line then goes to column 10 of row 6, not to column 0. In the last row 30 letters fill
// row 1 and leave a wrap pending, and the fresh line must end on row 2 rather than move down
// twice.
TEST(OscSemanticPrompt, FreshLine) {
  const struct {
    const char* what;
    std::string setup;  // positions the cursor
    std::size_t x;
    VisibleRowIndex y;
    std::string first_row;  // after the fresh line
  } cases[] = {
      {"at the left margin nothing moves", "\x1b[3;1H", 0, 2, "top"},
      {"elsewhere to the start of the next row", "\x1b[3;4H", 0, 3, "top"},
      {"on the bottom row the screen scrolls", "\x1b[10;4H", 0, 9, "row1"},
      {"origin mode, region from row 5, left margin 10",
       "\x1b[6;9r\x1b[?69h\x1b[11;25s\x1b[?6h\x1b[1;11H", 10, 6, "top"},
      {"a pending wrap is cleared", "\x1b[2;1H" + std::string(30, 'x'), 0, 2, "top"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = testing::make_terminal(30, 10);
    // Puts known text on the top rows, so that row 0 shows whether the screen scrolled: "row1"
    // there means by one line.
    t.feed("top\r\nrow1\r\nrow2\r\nrow3\r\nrow4");
    t.feed(c.setup);
    t.feed("\x1b]133;L\x07");
    EXPECT_EQ(t->cursor_pos().x, c.x);
    EXPECT_EQ(t->cursor_pos().y, c.y);
    EXPECT_FALSE(t->wrap_next);
    EXPECT_EQ(t.row(0), c.first_row);
  }
}

// The move to a new row is skipped when the cursor is already at the margin, but the change to
// prompt cells must not be skipped with it.
TEST(OscSemanticPrompt, FreshLineAndStartPromptAtTheLeftMarginStillStartsAPrompt) {
  auto t = testing::make_terminal(10, 5);
  t.feed("\x1b]133;A\x07$");
  EXPECT_EQ(t->cursor_pos().y, 0);
  EXPECT_EQ(t.cell_attrs(0, 0).semantic_type(), SemanticType::Prompt);
}

// Runs with log_unknown off and on, and with a payload that is not valid UTF-8, since neither may
// affect the text around the commands.
TEST(OscUnknown, UnrecognisedCommandsAreDropped) {
  for (bool log_unknown : {false, true}) {
    auto t = testing::make_terminal();
    t.config->log_unknown = log_unknown;
    t.feed("a\x1b]1234;abc\x07\x1b]1234;\xff\xfe\x07" "b");
    EXPECT_EQ(t.row(0), "ab");
    EXPECT_TRUE(t.alerts->empty());
  }
}

// The title sequence of tmux and screen, ESC k up to ST, acts like OSC 0: window title first, then
// the icon title with the same text.
TEST(OscTmuxTitle, EscKTitleSetsBothTitles) {
  auto t = testing::make_terminal();
  t.feed("\x1bkwindow\x1b\\");
  EXPECT_EQ(t->get_title(), "window");
  const std::vector<Alert> expected = {Alert::WindowTitleChanged{"window"},
                                       Alert::IconTitleChanged{"window"}};
  EXPECT_EQ(*t.alerts, expected);
}

}  // namespace
}  // namespace term
