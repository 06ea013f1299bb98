// OSC 1337 fed as bytes (or as decoded commands where a test needs many):
// user variables and their bounds, the cell-size report, the Unicode version
// stack, files for downloads.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "escape-parser/osc/osc.h"
#include "term/osc/osc-dispatch.h"
#include "term/osc/osc-handlers.h"
#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

namespace osc = escape_parser::osc;
using Osc = osc::OperatingSystemCommand;

// Builds the command already decoded and skips the byte parser, so the value is given as plain
// text rather than base64. That keeps the tests with hundreds of names or 64 KiB values simple.
Osc user_var(std::string name, std::string value) {
  return Osc::ITermProprietary{
      osc::ITermProprietary(osc::ITermProprietary::SetUserVar{std::move(name), std::move(value)})};
}

// Wraps one stack operation as a decoded command, so that thousands of pushes can go straight to
// perform_osc.
Osc unicode(osc::UnicodeVersionOp op) {
  return Osc::ITermProprietary{osc::ITermProprietary(osc::ITermProprietary::UnicodeVersion{std::move(op)})};
}

// Picks the user variable alerts out of the list in their original order; alerts of other kinds do
// not disturb the comparison.
std::vector<Alert::SetUserVar> user_var_alerts(const std::vector<Alert>& alerts) {
  std::vector<Alert::SetUserVar> out;
  for (const Alert& a : alerts) {
    if (const auto* v = std::get_if<Alert::SetUserVar>(&a.value)) out.push_back(*v);
  }
  return out;
}

// Covers both terminators: the first command ends with BEL, the second with ST.
TEST(SetUserVar, StoresTheDecodedValueAndAnnouncesIt) {
  auto t = testing::make_terminal();
  // "dmFsdWU=" is "value", "b3RoZXI=" is "other".
  t.feed("\x1b]1337;SetUserVar=name=dmFsdWU=\x07");
  EXPECT_EQ(t->titles.user_vars.at("name"), "value");
  t.feed("\x1b]1337;SetUserVar=name=b3RoZXI=\x1b\\");
  EXPECT_EQ(t->titles.user_vars.at("name"), "other");
  // Setting a known name replaces its value, so one entry remains although both sets were
  // announced.
  EXPECT_EQ(t->titles.user_vars.size(), 1u);
  const std::vector<Alert::SetUserVar> expected = {{"name", "value"}, {"name", "other"}};
  EXPECT_EQ(user_var_alerts(*t.alerts), expected);
}

// The name limit counts distinct names, so a known name can still be set when the table is full.
// The value limit is inclusive: 65536 bytes are stored, 65537 are refused. A refused command
// raises no alert.
TEST(SetUserVar, BoundsOnNamesAndValues) {
  const struct {
    const char* what;
    std::size_t names_before;  // distinct names set first
    std::string name;
    std::size_t value_bytes;
    bool stored;
  } cases[] = {
      {"new name below the name limit", kMaxUserVars - 1, "new", 5, true},
      {"new name at the name limit", kMaxUserVars, "new", 5, false},
      {"known name at the name limit", kMaxUserVars, "v0", 5, true},
      {"value of exactly the limit", 0, "big", kMaxUserVarValueBytes, true},
      {"value over the limit", 0, "big", kMaxUserVarValueBytes + 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = testing::make_terminal();
    // Names run from v0 upwards, so with 256 of them "v0" is a known name and "new" is not.
    for (std::size_t i = 0; i < c.names_before; ++i) {
      perform_osc(*t, user_var("v" + std::to_string(i), "x"));
    }
    // Drops the alerts of the setup, leaving those of the command under test to be counted.
    t.alerts->clear();
    perform_osc(*t, user_var(c.name, std::string(c.value_bytes, 'y')));
    const auto it = t->titles.user_vars.find(c.name);
    // The size tells the new value from the one-byte "x" of the setup: "v0" must go from 1 to 5
    // bytes to count as stored.
    EXPECT_EQ(it != t->titles.user_vars.end() && it->second.size() == c.value_bytes, c.stored);
    EXPECT_EQ(user_var_alerts(*t.alerts).size(), c.stored ? 1u : 0u);
    EXPECT_LE(t->titles.user_vars.size(), kMaxUserVars);
  }
}

// Refusing a value must not erase what the name held before.
TEST(SetUserVar, AnOversizedValueKeepsTheEarlierOne) {
  auto t = testing::make_terminal();
  perform_osc(*t, user_var("k", "small"));
  perform_osc(*t, user_var("k", std::string(kMaxUserVarValueBytes + 1, 'y')));
  EXPECT_EQ(t->titles.user_vars.at("k"), "small");
}

// The answer gives height, then width, then the scale, which is dpi / 72; both sizes are divided
// by the scale. In the second row 768 / 24 = 32 and 1024 / 80 = 12.8 pixels, and the scale is 96 /
// 72 = 1.33, which gives 24.0, 9.6 and 1.3. The width needs a fractional division, since 12 pixels
// would give 9.0. With a dpi of 0 the pixels are reported unscaled and the third number is left
// out.
TEST(RequestCellSize, AnswersWithOneDecimalEach) {
  const struct {
    std::size_t pixel_width, pixel_height, cols, rows;
    std::uint32_t dpi;
    std::string answer;
  } cases[] = {
      {800, 1000, 80, 50, 144, "\x1b]1337;ReportCellSize=10.0;5.0;2.0\x1b\\"},
      {1024, 768, 80, 24, 96, "\x1b]1337;ReportCellSize=24.0;9.6;1.3\x1b\\"},
      {800, 480, 80, 24, 0, "\x1b]1337;ReportCellSize=20.0;10.0\x1b\\"},
      {800, 480, 80, 24, 72, "\x1b]1337;ReportCellSize=20.0;10.0;1.0\x1b\\"},
  };
  for (const auto& c : cases) {
    auto t = testing::make_terminal();
    TerminalSize size;
    size.cols = c.cols;
    size.rows = c.rows;
    size.pixel_width = c.pixel_width;
    size.pixel_height = c.pixel_height;
    size.dpi = c.dpi;
    t->resize(size);
    t.feed("\x1b]1337;ReportCellSize\x07");
    EXPECT_EQ(t.answers->wait_for(c.answer.size()), c.answer);
  }
}

// A push saves the version in force without changing it; these terminals start at 14. In the "pop
// A" row the stack holds A with 14 and B with 9, so popping A discards B as well and puts 14 back
// in force. A plain pop in the row before takes just the newest entry, 9, and leaves one behind.
TEST(UnicodeVersion, SetPushAndPop) {
  using Op = osc::UnicodeVersionOp;
  const struct {
    const char* what;
    std::string input;
    std::uint8_t version;
    std::size_t stack;
  } cases[] = {
      {"set", "\x1b]1337;UnicodeVersion=9\x07", 9, 0},
      {"push keeps the version", "\x1b]1337;UnicodeVersion=push\x07", 14, 1},
      {"pop restores the last entry only",
       "\x1b]1337;UnicodeVersion=push\x07\x1b]1337;UnicodeVersion=9\x07"
       "\x1b]1337;UnicodeVersion=push\x07\x1b]1337;UnicodeVersion=11\x07"
       "\x1b]1337;UnicodeVersion=pop\x07",
       9, 1},
      {"pop with a label removes down to it",
       "\x1b]1337;UnicodeVersion=push A\x07\x1b]1337;UnicodeVersion=9\x07"
       "\x1b]1337;UnicodeVersion=push B\x07\x1b]1337;UnicodeVersion=11\x07"
       "\x1b]1337;UnicodeVersion=pop A\x07",
       14, 0},
      {"an unknown label empties the stack, the bottom entry in force",
       "\x1b]1337;UnicodeVersion=push\x07\x1b]1337;UnicodeVersion=9\x07"
       "\x1b]1337;UnicodeVersion=push B\x07\x1b]1337;UnicodeVersion=11\x07"
       "\x1b]1337;UnicodeVersion=pop Z\x07",
       14, 0},
      {"pop on an empty stack does nothing",
       "\x1b]1337;UnicodeVersion=9\x07\x1b]1337;UnicodeVersion=pop\x07"
       "\x1b]1337;UnicodeVersion=pop L\x07",
       9, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = testing::make_terminal();
    t.feed(c.input);
    EXPECT_EQ(t->unicode_version.version, c.version);
    EXPECT_EQ(t->unicode_version_stack.size(), c.stack);
  }
  (void)sizeof(Op);
}

// Pushing onto a full stack still succeeds, at the cost of the entry at the front.
TEST(UnicodeVersion, AFullStackDropsTheOldestEntry) {
  using Op = osc::UnicodeVersionOp;
  auto t = testing::make_terminal();
  perform_osc(*t, unicode(Op::Push{std::string("oldest")}));
  // Starts at 1 because "oldest" already takes one slot; the pushes without a label fill the rest.
  for (std::size_t i = 1; i < kMaxUnicodeVersionStack; ++i) perform_osc(*t, unicode(Op::Push{}));
  ASSERT_EQ(t->unicode_version_stack.size(), kMaxUnicodeVersionStack);
  EXPECT_EQ(t->unicode_version_stack.front().first, "oldest");
  perform_osc(*t, unicode(Op::Push{std::string("newest")}));
  EXPECT_EQ(t->unicode_version_stack.size(), kMaxUnicodeVersionStack);
  // The front is now one of the unlabelled entries, which shows that "oldest" was the one dropped.
  EXPECT_EQ(t->unicode_version_stack.front().first, std::nullopt);
  EXPECT_EQ(t->unicode_version_stack.back().first, "newest");
}

// The same two characters are printed under each version, on a row of their own. Under version 8
// the watch takes one column and the "x" lands in column 1; under 14 it takes two and the "x"
// lands in column 2.
TEST(UnicodeVersion, TheWidthsOfPrintedTextFollowTheVersion) {
  auto t = testing::make_terminal();
  // U+231A (watch) became wide in Unicode 9.
  t.feed("\x1b]1337;UnicodeVersion=8\x07\xe2\x8c\x9ax\r\n");
  t.feed("\x1b]1337;UnicodeVersion=14\x07\xe2\x8c\x9ax");
  EXPECT_EQ(t.cell_text(1, 0), "x");
  EXPECT_EQ(t.cell_text(2, 1), "x");
}

// Keeps what the terminal hands over, in order of arrival, for the test to look at afterwards.
class RecordingDownloads : public DownloadHandler {
 public:
  std::vector<std::pair<std::optional<std::string>, std::vector<std::uint8_t>>> saved;
  void save_to_downloads(std::optional<std::string> name, std::vector<std::uint8_t> data) override {
    saved.emplace_back(std::move(name), std::move(data));
  }
};

// The command has no inline argument, which sends the file to the handler. Both the name and the
// data must arrive decoded from base64.
TEST(ITermFile, ANonInlineFileGoesToDownloads) {
  auto t = testing::make_terminal();
  auto downloads = std::make_shared<RecordingDownloads>();
  t->set_download_handler(downloads);
  // name "a.txt" is "YS50eHQ=", data "hi" is "aGk=".
  t.feed("\x1b]1337;File=name=YS50eHQ=;size=2:aGk=\x07");
  // An assertion rather than an expectation, because the lines below index the first entry.
  ASSERT_EQ(downloads->saved.size(), 1u);
  EXPECT_EQ(downloads->saved[0].first, "a.txt");
  EXPECT_EQ(downloads->saved[0].second, (std::vector<std::uint8_t>{'h', 'i'}));
}

// The text after the command must still print from column 0, so none of the payload leaks onto the
// screen.
TEST(ITermFile, WithoutADownloadHandlerTheFileIsDropped) {
  auto t = testing::make_terminal();
  t.feed("\x1b]1337;File=size=2:aGk=\x07ok");
  EXPECT_EQ(t.row(0), "ok");
}

// Turns log_unknown on so that the commands are exercised with that setting too. CurrentDir is
// among them: here it raises no working directory alert, unlike OSC 7.
TEST(ITermUnhandled, OtherCommandsChangeNothing) {
  auto t = testing::make_terminal();
  t.config->log_unknown = true;
  t.feed("\x1b]1337;SetMark\x07\x1b]1337;StealFocus\x07\x1b]1337;CurrentDir=/tmp\x07ok");
  EXPECT_EQ(t.row(0), "ok");
  EXPECT_TRUE(t.alerts->empty());
}

}  // namespace
}  // namespace term
