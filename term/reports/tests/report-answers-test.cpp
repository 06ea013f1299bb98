// Every query the terminal answers, fed as bytes through the parser, with the
// exact bytes of its answer.

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include "term/reports/reports.h"
#include "term/reports/tests/answers-test-support.h"

namespace term {
namespace {

// One row of the table below: the bytes that prepare the terminal, the query and the exact reply.
// The views point at string literals, which live as long as the program, so copies of a row that
// GoogleTest keeps stay valid.
struct ReportCase {
  std::string_view name;
  std::string_view setup;  // fed first; its answers are discarded
  std::string_view request;
  // An empty answer is an expectation of its own: the terminal must write nothing back, as for the
  // title request while reporting is off.
  std::string_view answer;
};

// An 80x24 terminal of 800x480 pixels; program "Corvane", version "test".
constexpr ReportCase kCases[] = {
    {"DA1", "", "\x1b[c", "\x1b[?65;4;6;18;22;52c"},
    {"DA1 with 0", "", "\x1b[0c", "\x1b[?65;4;6;18;22;52c"},
    {"DA2", "", "\x1b[>c", "\x1b[>1;277;0c"},
    {"DA3", "", "\x1b[=c", "\x1bP!|00000000\x1b\\"},
    {"DSR 5", "", "\x1b[5n", "\x1b[0n"},
    {"CPR home", "", "\x1b[6n", "\x1b[1;1R"},
    {"CPR after CUP", "\x1b[5;10H", "\x1b[6n", "\x1b[5;10R"},
    {"CPR after printing", "\r\n\r\nabc", "\x1b[6n", "\x1b[3;4R"},
    {"CPR one past the last column", "\x1b[1;999H", "\x1b[6n", "\x1b[1;80R"},
    {"CPR after a wide character that wrapped at the last column",
     "\x1b[1;80H\xe4\xb8\xad", "\x1b[6n", "\x1b[2;3R"},
    {"CPR origin mode at the region's corner", "\x1b[5;20r\x1b[?69h\x1b[3;40s\x1b[?6h", "\x1b[6n",
     "\x1b[1;1R"},
    {"CPR same place without origin mode", "\x1b[5;20r\x1b[?69h\x1b[3;40s\x1b[5;3H", "\x1b[6n",
     "\x1b[5;3R"},
    {"CPR origin mode above the top margin", "\x1b[5;20r\x1b[?6h\x1b[3k", "\x1b[6n", "\x1b[1;1R"},
    {"DECRQM DEC mode set", "", "\x1b[?7$p", "\x1b[?7;1$y"},
    {"DECRQM DEC mode reset", "", "\x1b[?6$p", "\x1b[?6;2$y"},
    {"DECRQM DEC mode not recognized", "", "\x1b[?1001$p", "\x1b[?1001;0$y"},
    {"DECRQM DEC mode unknown number", "", "\x1b[?12345$p", "\x1b[?12345;0$y"},
    {"DECRQM permanently set", "", "\x1b[?2027$p", "\x1b[?2027;3$y"},
    {"DECRQM ANSI mode", "", "\x1b[4$p", "\x1b[4;2$y"},
    {"DECRQM ANSI mode after setting it", "\x1b[4h", "\x1b[4$p", "\x1b[4;1$y"},
    {"DECRQSS top and bottom margins", "", "\x1bP$qr\x1b\\", "\x1bP1$r1;24r\x1b\\"},
    {"DECRQSS margins after DECSTBM", "\x1b[5;20r", "\x1bP$qr\x1b\\", "\x1bP1$r5;20r\x1b\\"},
    {"DECRQSS left and right margins", "", "\x1bP$qs\x1b\\", "\x1bP1$r1;80s\x1b\\"},
    {"DECRQSS conformance level", "", "\x1bP$q\"p\x1b\\", "\x1bP1$r65;1\"p\x1b\\"},
    {"DECRQSS anything else", "", "\x1bP$qm\x1b\\", "\x1bP0$r\x1b\\"},
    {"DECRQSS empty", "", "\x1bP$q\x1b\\", "\x1bP0$r\x1b\\"},
    {"XTVERSION", "", "\x1b[>q", "\x1bP>|Corvane test\x1b\\"},
    {"XTGETTCAP TN", "", "\x1bP+q544e\x1b\\", "\x1bP1+r544E=436F7276616E65\x1b\\"},
    {"XTGETTCAP Co", "", "\x1bP+q436f\x1b\\", "\x1bP1+r436F=323536\x1b\\"},
    {"XTGETTCAP unknown", "", "\x1bP+q78797a\x1b\\", "\x1bP0+r78797A\x1b\\"},
    {"XTGETTCAP two names", "", "\x1bP+q5463;524742\x1b\\",
     "\x1bP1+r5463=31\x1b\\\x1bP1+r524742=382F382F38\x1b\\"},
    {"XTGETTCAP from the terminfo entry", "", "\x1bP+q736d7878\x1b\\",
     "\x1bP1+r736D7878=1B5B396D\x1b\\"},
    {"XTSMGRAPHICS colour registers", "", "\x1b[?1;1S", "\x1b[?1;0;65536S"},
    {"XTSMGRAPHICS colour registers maximum", "", "\x1b[?1;4S", "\x1b[?1;0;65536S"},
    {"XTSMGRAPHICS sixel geometry", "", "\x1b[?2;1S", "\x1b[?2;0;800;480S"},
    {"XTSMGRAPHICS regis geometry maximum", "", "\x1b[?3;4S", "\x1b[?3;0;800;480S"},
    {"XTSMGRAPHICS reset to default", "", "\x1b[?2;2S", "\x1b[?2;0S"},
    {"XTSMGRAPHICS set is refused", "", "\x1b[?1;3;256S", "\x1b[?1;2S"},
    {"XTSMGRAPHICS unknown item", "", "\x1b[?7;1S", "\x1b[?7;1S"},
    {"DECREQTPARM 0", "", "\x1b[x", "\x1b[2;1;1;128;128;1;0x"},
    {"DECREQTPARM 1", "", "\x1b[1x", "\x1b[3;1;1;128;128;1;0x"},
    {"text area in pixels", "", "\x1b[14t", "\x1b[4;480;800t"},
    {"cell size in pixels", "", "\x1b[16t", "\x1b[6;20;10t"},
    {"text area in cells", "", "\x1b[18t", "\x1b[8;24;80t"},
    {"window title while reporting is off", "", "\x1b[21t", ""},
    {"window position is not answered", "", "\x1b[13t", ""},
    {"title stack", "", "\x1b[22;0t\x1b[23;0t", ""},
    {"checksum while it is off", "", "\x1b[1;1;1;1;10;10*y", ""},
    {"kitty keyboard query while it is off", "", "\x1b[?u", ""},
    {"a device-attributes answer from the program", "", "\x1b[?62;1c", ""},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReportCase. Without it a failing row would be printed as a dump of the struct's bytes.
void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }

// Carries no state. The instantiation below registers its tests as Requests/ReportAnswers, which
// is why the plain TESTs further down can use the same suite name without deriving from this
// class.
class ReportAnswers : public ::testing::TestWithParam<ReportCase> {};

// Runs one row: the setup bytes go in first, then the request, and the reply is compared as a
// whole string, so extra output fails the row just as missing output does.
TEST_P(ReportAnswers, AnswerIsByteExact) {
  const ReportCase& c = GetParam();
  // A new terminal per row keeps the modes and margins set by one row out of the next. The size is
  // part of the expected bytes: 800 pixels over 80 columns and 480 over 24 rows give the 10 by 20
  // cell that is reported as 6;20;10.
  auto r = testing::make_reports_terminal(80, 24);
  if (!c.setup.empty()) r.t.feed(c.setup);
  EXPECT_EQ(testing::answer_to(r.t, c.request), c.answer) << c.name;
}

// Turns a row's description into a test name, in which GoogleTest accepts letters, digits and
// underscores: "DSR 5" becomes DSR_5. Names must also be unique after the replacement, so two rows
// may not differ in punctuation alone.
std::string case_name(const ::testing::TestParamInfo<ReportCase>& info) {
  std::string name;
  for (const char ch : info.param.name) {
    // The cast matters because char may be signed, and std::isalnum is undefined for negative
    // values other than EOF.
    name += (std::isalnum(static_cast<unsigned char>(ch)) != 0) ? ch : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Requests, ReportAnswers, ::testing::ValuesIn(kCases), case_name);

// Three queries arrive in a single feed, and their replies must be joined in the same order with
// nothing in between.
TEST(ReportAnswers, AnswersToOneBatchComeInRequestOrder) {
  auto r = testing::make_reports_terminal(80, 24);
  EXPECT_EQ(testing::answer_to(r.t, "\x1b[c\x1b[>c\x1b[6n"),
            "\x1b[?65;4;6;18;22;52c\x1b[>1;277;0c\x1b[1;1R");
}

TEST(ReportAnswers, RequestsSplitAcrossBatchesAreAnswered) {
  auto r = testing::make_reports_terminal(80, 24);
  // The cut falls inside the control string and also inside the hex name 544e (TN), so the parser
  // has to keep the unfinished string until the second feed completes it.
  r.t.feed("\x1bP+q54");
  EXPECT_EQ(testing::answer_to(r.t, "4e\x1b\\"), "\x1bP1+r544E=436F7276616E65\x1b\\");
}

// Builds the terminal by hand instead of through the helper, because the version string has to
// differ from the helper's "test" to show that it is really passed through.
TEST(ReportAnswers, ProgramNameAndVersionComeFromTheConstructor) {
  auto config = std::make_shared<testing::TestConfig>();
  auto record = std::make_shared<testing::SinkRecord>();
  TerminalSize size;
  size.cols = 80;
  size.rows = 24;
  auto created = Terminal::create(size, config, "Corvane", "20240101-abcdef",
                                  std::make_unique<testing::RecordingSink>(record));
  ASSERT_TRUE(created.has_value());
  testing::TestTerminal t;
  t.config = config;
  // The sink handed to the terminal was built on this same record, so what the terminal writes can
  // be read back through t.answers.
  t.answers = record;
  t.terminal = std::move(*created);
  EXPECT_EQ(testing::answer_to(t, "\x1b[>q"), "\x1bP>|Corvane 20240101-abcdef\x1b\\");
  // The requested name is "name" in hex. The reply spells Corvane with a capital C, as passed to
  // create(), whereas the terminfo entry calls itself corvane.
  EXPECT_EQ(testing::answer_to(t, "\x1bP+q6e616d65\x1b\\"),
            "\x1bP1+r6E616D65=436F7276616E65\x1b\\");
}

// The decoder only passes 0 and 1; larger numbers must not overflow either.
TEST(ReportAnswers, HugeTerminalParameterRequestDoesNotOverflow) {
  auto r = testing::make_reports_terminal(80, 24);
  testing::clear_answers(r.t);
  perform_csi_device(
      *r.t, escape_parser::csi::Device(escape_parser::csi::Device::RequestTerminalParameters{
                std::numeric_limits<std::int64_t>::max()}));
  // The first number of the reply is normally the request plus 2 (0 gives 2, 1 gives 3). For the
  // largest 64-bit value that sum does not fit, so the expected reply stays at the maximum.
  EXPECT_EQ(testing::answers_since_clear(r.t), "\x1b[9223372036854775807;1;1;128;128;1;0x");
}

}  // namespace
}  // namespace term
