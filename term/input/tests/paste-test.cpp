// Pasted text reaches the program bracketed when it asked for that, with its
// line breaks rewritten as configured otherwise, with every marker that
// could close the bracket early taken out, and with no control but the tab
// and the line ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/input/paste.h"
#include "term/input/tests/input-test-support.h"

namespace term {
namespace {

// Spelled out here instead of using the header's constants, so a mistaken change to those makes
// the tests fail.
const std::string kStart = "\x1b[200~";
const std::string kEnd = "\x1b[201~";

// The C0 controls but the tab and the line ends, and DEL.
std::string every_other_control() {
  std::string controls;
  // Starts at NUL, so the string holds a zero byte and has to be built by appending characters. It
  // ends up with 29 C0 controls and DEL.
  for (char c = 0; c < 0x20; ++c) {
    if (c != '\t' && c != '\n' && c != '\r') controls += c;
  }
  return controls + '\x7f';
}

// One row of the table. With bracketed set, canon must have no effect, so some of those rows name
// a mode that would otherwise rewrite the text.
struct PasteCase {
  std::string name;
  bool bracketed;
  NewlineCanon canon;
  std::string text;
  std::string expected;
};

TEST(Paste, WritesWhatTheProgramShouldSee) {
  // Start markers go in a first pass, then end markers until none is left. ESC[20, a start marker
  // and 1~z thus join to an end marker, which the second step removes, leaving z. ESC[20, an end
  // marker and 0~ join to a start marker too late for the first pass; the control filter then
  // takes its ESC, leaving [200~. Octal escapes are used where a hex one would swallow a following
  // letter such as b. C2 A0 lies just past the C1 range and stays, while a stray 9B byte becomes
  // the replacement character EF BF BD.
  const std::vector<PasteCase> cases = {
      {"bracketed keeps CR LF", true, NewlineCanon::CarriageReturn, "a\r\nb",
       kStart + "a\r\nb" + kEnd},
      {"bracketed keeps lone LF and CR", true, NewlineCanon::CarriageReturnAndLineFeed, "a\nb\rc",
       kStart + "a\nb\rc" + kEnd},
      {"CR mode", false, NewlineCanon::CarriageReturn, "a\nb\r\nc\rd", "a\rb\rc\rd"},
      {"LF mode", false, NewlineCanon::LineFeed, "a\r\nb\rc", "a\nb\nc"},
      {"CR LF mode", false, NewlineCanon::CarriageReturnAndLineFeed, "a\rb\nc\r\n",
       "a\r\nb\r\nc\r\n"},
      {"None mode unchanged", false, NewlineCanon::None, "a\r\nb\n", "a\r\nb\n"},
      {"end marker removed, unbracketed", false, NewlineCanon::None, "x" + kEnd + "y", "xy"},
      {"end marker removed, bracketed", true, NewlineCanon::None, "x" + kEnd + "y",
       kStart + "xy" + kEnd},
      {"start marker removed", true, NewlineCanon::None, kStart + "x" + kStart,
       kStart + "x" + kEnd},
      {"removing a start marker joins an end marker, removed too", true, NewlineCanon::None,
       "\x1b[20" + kStart + "1~z", kStart + "z" + kEnd},
      {"removing an end marker joins a start marker, whose escape goes", false, NewlineCanon::None,
       "\x1b[20" + kEnd + "0~", "[200~"},
      {"removing an end marker rebuilds an end marker", true, NewlineCanon::None,
       "\x1b[20" + kEnd + "1~; echo pwned", kStart + "; echo pwned" + kEnd},
      {"nested fragments rebuild end markers many times", true, NewlineCanon::None,
       "a\x1b[20\x1b[20\x1b[20" + kEnd + "1~1~1~b", kStart + "ab" + kEnd},
      {"empty, bracketed", true, NewlineCanon::CarriageReturn, "", kStart + kEnd},
      {"empty, unbracketed", false, NewlineCanon::CarriageReturn, "", ""},
      {"non-ASCII kept", true, NewlineCanon::None, "h\xc3\xa9llo", kStart + "h\xc3\xa9llo" + kEnd},
      {"a ^C cannot abort the bracket", true, NewlineCanon::None, "\x03xtouch pwned\n",
       kStart + "xtouch pwned\n" + kEnd},
      {"tab and line ends kept", true, NewlineCanon::None, "a\tb\r\nc\rd\ne",
       kStart + "a\tb\r\nc\rd\ne" + kEnd},
      {"escape sequences lose their escape", true, NewlineCanon::None,
       "a\x1b[31mb\x1b]0;t\007c",
       kStart + "a[31mb]0;tc" + kEnd},
      {"every other C0 control and DEL go", true, NewlineCanon::None,
       "<" + every_other_control() + ">", kStart + "<>" + kEnd},
      {"C1 controls go", true, NewlineCanon::None,
       "a\302\200b\302\233c\302\237d\302\240e", kStart + "abcd\302\240e" + kEnd},
      {"a stray byte cannot stand for a C1 control", true, NewlineCanon::None,
       "a\2331m\377b", kStart + "a\357\277\2751m\357\277\275b" + kEnd},
      {"controls go without the bracket too", false, NewlineCanon::CarriageReturn,
       "\x03rm x\x1b\n\x7f", "rm x\r"},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = testing::make_input_terminal();
    t.config->paste_canon = c.canon;
    // The mode is set as a program would set it, by its own sequence, and before the paste that
    // depends on it.
    if (c.bracketed) t.feed("\x1b[?2004h");
    ASSERT_TRUE(send_paste(t->input_context(), c.text).has_value());
    EXPECT_EQ(t.take_answers(), c.expected);
  }
}

// The pieces are chosen so that random joins often form markers. Start markers are not checked, as
// removing an end marker may leave one.
TEST(Paste, MarkerRemovalLeavesNoEndMarker) {
  // Any mix of fragments: the result never holds an end marker.
  const std::vector<std::string> pieces = {"\x1b", "[", "2", "0", "1", "~", "\x1b[20", "1~",
                                           kEnd, kStart, "x"};
  // A fixed seed makes each run try the same texts, so a failing round can be repeated.
  std::uint32_t seed = 12345;
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (int i = 0; i < 12; ++i) {
      seed = seed * 1103515245u + 12345u;
      // Takes the upper bits because the low bits of such a generator repeat after a short period.
      text += pieces[(seed >> 16) % pieces.size()];
    }
    const std::string cleaned = remove_paste_markers(text);
    EXPECT_EQ(cleaned.find(kEnd), std::string::npos) << round;
  }
}

TEST(Paste, UnbracketedEmptyPasteStillFlushes) {
  auto t = testing::make_input_terminal();
  // Counts the flushes so far under the sink's mutex, as the writer thread may be changing the
  // number.
  const int before = [&] {
    std::lock_guard lock(t.t.answers->mutex);
    return t.t.answers->flushes;
  }();
  ASSERT_TRUE(send_paste(t->input_context(), "").has_value());
  // No bytes are written for an empty text, so the flush itself is the one thing to wait for.
  EXPECT_TRUE(t.t.answers->wait_for_flushes(before + 1));
}

TEST(Paste, WriterFailureReachesTheCaller) {
  auto t = testing::make_input_terminal();
  ASSERT_TRUE(testing::break_writer(t));
  EXPECT_FALSE(send_paste(t->input_context(), "text").has_value());
}

}  // namespace
}  // namespace term
