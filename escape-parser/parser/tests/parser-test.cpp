/*
 * Checks the parser from bytes to actions: what each kind of sequence becomes, what is dropped and
 * logged, and how unfinished input waits for the next call. The ways to receive actions are
 * compared as well: a callback, an appended list, a CollectingActor, and parse_first, which
 * returns a single action. A parser keeps its state between calls, so tests that need a clean
 * start make a new one. The last test covers the rule that a callback must not call its own
 * parser.
 */
#include "escape-parser/parser/parser.h"

#include <gtest/gtest.h>

#include "escape-parser/parser/tests/parser-test-support.h"
#include "test-support/capture-logger.h"

namespace escape_parser {
namespace {

using testing::debug_strings;
using testing::parse_collected;
using testing::parse_plain;

using Strings = std::vector<std::string>;

TEST(Parser, ConvertsEachKindOfSequence) {
  struct Case {
    std::string_view name;
    std::string_view bytes;
    Strings actions;
  };
  // C1 controls count only in their UTF-8 form: C2 85 is NEL, while a lone 0x85 is ill-formed text
  // and prints U+FFFD. An SGR sequence gives one action for each attribute, so "1;31" gives two.
  // APC strings that aren't kitty commands and SOS strings leave nothing but their terminator.
  const Case cases[] = {
      {"text", "hi", {"Print('h')", "Print('i')"}},
      {"utf-8 text", "\xC3\xA9\xE2\x82\xAC", {"Print('\xC3\xA9')", "Print('\xE2\x82\xAC')"}},
      {"ill-formed utf-8", "\xFF", {"Print('\xEF\xBF\xBD')"}},
      {"c0 control", "\r\n", {"Control(CarriageReturn)", "Control(LineFeed)"}},
      {"a raw c1 byte is invalid text", "\x85", {"Print('\xEF\xBF\xBD')"}},
      {"encoded c1 control", "\xC2\x85", {"Control(NEL)"}},
      {"esc", "\x1b" "c", {"Esc(Code(FullReset))"}},
      {"esc with one intermediate", "\x1b(0", {"Esc(Code(DecLineDrawingG0))"}},
      {"esc with two intermediates", "\x1b(%5",
       {"Esc(Unspecified { intermediate: None, control: '5' })"}},
      {"sgr with several attributes is one action each", "\x1b[1;31m",
       {"CSI(Sgr(Intensity(Bold)))", "CSI(Sgr(Foreground(PaletteIndex(1))))"}},
      {"sgr reset", "\x1b[m", {"CSI(Sgr(Reset))"}},
      {"osc", "\x1b]2;title\x07",
       {"OperatingSystemCommand(SetWindowTitle(\"title\"))"}},
      {"apc that is not a kitty command", "\x1b_hello\x1b\\", {"Esc(Code(StringTerminator))"}},
      {"sos string is dropped", "\x1bXabc\x1b\\", {"Esc(Code(StringTerminator))"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(debug_strings(parse_plain(c.bytes)), c.actions) << c.name;
  }
}

TEST(Parser, KittyGraphicsApcBecomesOneAction) {
  const auto actions = parse_plain("\x1b_Gi=1,a=q\x1b\\");
  ASSERT_EQ(actions.size(), 2u);
  ASSERT_NE(actions[0].as_kitty_image(), nullptr);
  // The key a=q selects the query command, and the whole APC body arrives as one action before its
  // terminator.
  EXPECT_TRUE(std::holds_alternative<KittyImage::Query>(actions[0].as_kitty_image()->command));
  EXPECT_EQ(actions[1].debug_string(), "Esc(Code(StringTerminator))");
}

TEST(Parser, DroppedInputIsLogged) {
  auto& log = test_support::CaptureLogger::instance();
  // The logger is one shared instance, so records left by earlier tests must go before anything is
  // counted.
  log.clear();

  // C2 99 decodes to U+0099, one of the three C1 values without a control code, so it gives no
  // action and only a log record.
  EXPECT_TRUE(parse_plain("\xC2\x99").empty());
  EXPECT_TRUE(parse_plain("\xC2\x80\xC2\x81").empty());
  const std::string apc = "\x1b_" + std::string(1000, 'z') + "\x1b\\";
  parse_plain(apc);

  std::vector<std::pair<logging::Level, std::string>> records;
  for (const auto& r : log.take()) {
    // Other parts of the program may log to the same instance, so only the parser's own target
    // counts.
    if (r.target == "corvane_escape_parser::parser") records.emplace_back(r.level, r.message);
  }
  // One record comes from the first call, two from the second, and one from the APC string.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].first, logging::Level::Error);
  EXPECT_EQ(records[0].second, "impossible C0/C1 control code '\\u{99}' 0x99 was dropped");
  EXPECT_EQ(records[1].second, "impossible C0/C1 control code '\\u{80}' 0x80 was dropped");
  EXPECT_EQ(records[3].first, logging::Level::Trace);
  // A long body is cut in the record.
  EXPECT_EQ(records[3].second, "Ignoring APC data: " + std::string(256, 'z') + "... (1000 bytes)");
  parse_plain("\x1b_hello\x1b\\");
  const auto hello = log.records_for("corvane_escape_parser::parser");
  ASSERT_EQ(hello.size(), 1u);
  EXPECT_EQ(hello[0].message, "Ignoring APC data: hello");
}

TEST(Parser, SequencesSplitAcrossCallsCompleteWithTheirLastByte) {
  Parser parser;
  EXPECT_TRUE(parse_plain(parser, "\x1b[3").empty());
  EXPECT_TRUE(parse_plain(parser, "1").empty());
  // The 'm' completes ESC [ 3 1, begun two calls earlier; 31 is the foreground colour with palette
  // index 1. The 'x' then prints as usual.
  EXPECT_EQ(debug_strings(parse_plain(parser, "mx")),
            (Strings{"CSI(Sgr(Foreground(PaletteIndex(1))))", "Print('x')"}));
  // A character split between calls is held back too: the first two of its three bytes give
  // nothing, not a replacement character.
  EXPECT_TRUE(parse_plain(parser, "\xE2\x82").empty());
  EXPECT_EQ(debug_strings(parse_plain(parser, "\xAC")), Strings{"Print('\xE2\x82\xAC')"});
}

TEST(Parser, CallbackMayBeAnyFunction) {
  Parser parser;
  int prints = 0;
  int others = 0;
  parser.parse(std::string_view("ab\ncd"), [&](Action a) { (a.as_print() ? prints : others)++; });
  // Four letters arrive as four separate Print actions, since a plain callback does no merging,
  // and the line feed is the one other action.
  EXPECT_EQ(prints, 4);
  EXPECT_EQ(others, 1);

  const std::uint8_t bytes[] = {'x', 0x07};
  std::vector<Action> list;
  parser.parse(std::span<const std::uint8_t>(bytes), [&](Action a) { list.push_back(std::move(a)); });
  EXPECT_EQ(debug_strings(list), (Strings{"Print('x')", "Control(Bell)"}));
}

TEST(Parser, AppendingFormKeepsPrintsApartAndCollectingMergesThem) {
  EXPECT_EQ(debug_strings(parse_plain("abc")), (Strings{"Print('a')", "Print('b')", "Print('c')"}));
  EXPECT_EQ(debug_strings(parse_collected("abc")), Strings{"PrintString(\"abc\")"});
  EXPECT_EQ(debug_strings(parse_collected("ab\ncd")),
            (Strings{"PrintString(\"ab\")", "Control(LineFeed)", "PrintString(\"cd\")"}));
  // A run of one character stays a Print even in the collecting form, so code that reads the list
  // must handle both Print and PrintString.
  EXPECT_EQ(debug_strings(parse_collected("a\n")), (Strings{"Print('a')", "Control(LineFeed)"}));
}

TEST(Parser, ParseFirstStopsAtTheFirstAction) {
  Parser parser;
  auto first = parser.parse_first("\x1b[1;31mx");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->action.debug_string(), "CSI(Sgr(Intensity(Bold)))");
  // The count covers the whole sequence, ESC [ 1 ; 3 1 m, though only the first of its two actions
  // is returned. The 'x' isn't consumed.
  EXPECT_EQ(first->consumed, 7u);

  // The rest of a sequence that spans calls.
  Parser split;
  EXPECT_FALSE(split.parse_first("\x1b[1").has_value());
  auto position = split.parse_first(";2H");
  ASSERT_TRUE(position.has_value());
  // Only bytes of the present call are counted: ";2H" is 3, without the "\x1b[1" taken by the call
  // before.
  EXPECT_EQ(position->consumed, 3u);
  ASSERT_NE(position->action.as_csi(), nullptr);
  EXPECT_EQ(position->action.debug_string().rfind("CSI(Cursor(Position", 0), 0u)
      << position->action.debug_string();

  auto text = parser.parse_first("yz");
  ASSERT_TRUE(text.has_value());
  // The same parser goes on with the new text; the foreground action left from the earlier SGR
  // sequence doesn't turn up here.
  EXPECT_EQ(text->action.debug_string(), "Print('y')");
  EXPECT_EQ(text->consumed, 1u);

  EXPECT_FALSE(parser.parse_first("").has_value());
}

TEST(Parser, CollectingActorMergesAcrossCalls) {
  Parser parser;
  CollectingActor collector;
  parser.parse("abc", [&](Action a) { collector.push(std::move(a)); });
  parser.parse("def", [&](Action a) { collector.push(std::move(a)); });
  // The run belongs to the collector and not to a call, so text from two calls joins as long as
  // nothing else comes between.
  EXPECT_EQ(debug_strings(collector.actions()), Strings{"PrintString(\"abcdef\")"});

  // The direct form gives the same.
  Parser direct;
  CollectingActor fast;
  // Passing the collector itself, without a lambda around it, must give the same list as pushing
  // each action.
  direct.parse("abc", fast);
  direct.parse("def", fast);
  EXPECT_EQ(fast.actions(), collector.actions());
}

TEST(ParserDeathTest, CallingTheParserFromItsOwnCallbackStopsTheProgram) {
  // The threadsafe style starts the test program afresh for the child process instead of going on
  // from a fork, which is the sounder choice if other threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The first Print, for 'a', already calls parse again on the same parser. The program must stop
  // there with this message on standard error.
  EXPECT_DEATH(
      {
        Parser parser;
        parser.parse(std::string_view("ab"), [&parser](Action) {
          parser.parse(std::string_view("x"), [](Action) {});
        });
      },
      "used again from inside its own callback");
}

}  // namespace
}  // namespace escape_parser
