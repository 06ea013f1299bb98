// Output that is not UTF-8 (a file in Windows-1252 or Latin-1, random
// bytes) shows every valid character it holds: each ill-formed part is one
// U+FFFD, a raw byte 0x80 to 0x9F is no control, and nothing is answered,
// titled or notified for it.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

using testing::make_terminal;
using testing::TestTerminal;

constexpr std::string_view kReplacement = "\xef\xbf\xbd";

// Each U+FFFD written as '?' so that expectations read easily.
std::string shown(std::string text) {
  for (std::size_t at; (at = text.find(kReplacement)) != std::string::npos;) {
    text.replace(at, kReplacement.size(), "?");
  }
  return text;
}

// What the terminal answered up to a status report sent last: whatever
// came before it was answered by the bytes under test.
std::string answers_before_status_report(TestTerminal& t) {
  constexpr std::string_view kStatusOk = "\x1b[0n";
  t.feed("\x1b[5n");
  std::string answers = t.answers->wait_for(kStatusOk.size());
  EXPECT_TRUE(answers.ends_with(kStatusOk)) << answers;
  if (answers.ends_with(kStatusOk)) answers.resize(answers.size() - kStatusOk.size());
  return answers;
}

// Nothing answered, no title, no alert (a title change, a notification, a
// bell), and the text on the rows as given.
void expect_only_text(TestTerminal& t, const std::vector<std::string>& rows,
                      const std::string& context) {
  for (std::size_t y = 0; y < rows.size(); ++y) {
    EXPECT_EQ(shown(t.row(static_cast<VisibleRowIndex>(y))), rows[y]) << context << " row " << y;
  }
  EXPECT_EQ(answers_before_status_report(t), "") << context;
  EXPECT_EQ(t->get_title(), kInitialTitle) << context;
  EXPECT_TRUE(t.alerts->empty()) << context << ": " << t.alerts->front().debug_string();
}

TEST(InvalidBytes, Windows1252TextShowsEveryCharacter) {
  // “quoted” – dash, then ž and Ÿ, then the rest of the file: 0x9E once
  // opened a string that swallowed everything after it.
  auto t = make_terminal(40, 6);
  t.feed("\x93quoted\x94 \x96 dash\r\n");
  t.feed("\x9e z \x9f\r\n");
  t.feed("the rest \x85 shows\r\n");
  expect_only_text(t, {"?quoted? ? dash", "? z ?", "the rest ? shows"}, "cp1252");
  EXPECT_EQ(t->cursor_pos().y, 3);
}

TEST(InvalidBytes, RawC1BytesAreNoControls) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string row;
  };
  const std::vector<Case> cases = {
      {"CSI", "\x9b" "31mred", "?31mred"},
      {"OSC title", "\x9d" "2;t\x9c", "?2;t?"},
      {"OSC notification", "\x9d" "777;notify;a;b\x9c", "?777;notify;a;b?"},
      {"DA1, DECREQTPARM and CPR", "\x9b" "c\x9b" "x\x9b" "6n", "?c?x?6n"},
      {"IND and NEL", "a\x84\x85" "b", "a??b"},
      {"DCS", "\x90" "$qm\x9c" "x", "?$qm?x"},
      {"PM and APC", "\x9e" "p\x9f" "Ga=q\x9c" "y", "?p?Ga=q?y"},
  };
  for (const Case& c : cases) {
    auto t = make_terminal(40, 4);
    t.feed(c.bytes);
    expect_only_text(t, {c.row, ""}, c.name);
    EXPECT_EQ(t.cell_attrs(1, 0), cell::CellAttributes()) << c.name;
  }
}

TEST(InvalidBytes, RawC1BytesInsideAStringDoNotEndIt) {
  // The string goes on to its real end; the bytes are replaced (OSC) or
  // dropped (DCS) inside it.
  auto t = make_terminal(40, 4);
  t.feed("\x1b]2;ab\x9c" "cd\x1b\\");
  EXPECT_EQ(shown(t->get_title()), "ab?cd");
  t.feed("\x1bP$q\x9cm\x1b\\" "after");
  EXPECT_EQ(t.row(0), "after");
}

TEST(InvalidBytes, EachIllFormedPartIsOneReplacementAndTheNextCharacterStays) {
  struct Case {
    std::string bytes;
    std::string row;
  };
  const std::vector<Case> cases = {
      {"[\xe9]", "[?]"},
      {"[\xe9 x]", "[? x]"},
      {"[\xe9\xc3\xa9]", "[?\xc3\xa9]"},
      {"caf\xe9 cr\xe8me br\xfbl\xe9" "e", "caf? cr?me br?l?e"},
      {"[\xe2\x82]", "[?]"},
      {"[\xf0\x9f\x98" "a]", "[?a]"},
      {"[\xed\xa0\x80]", "[???]"},
      {"[\xc0\xaf]", "[??]"},
  };
  for (const Case& c : cases) {
    auto t = make_terminal(40, 4);
    t.feed(c.bytes);
    expect_only_text(t, {c.row}, c.row);
  }
}

TEST(InvalidBytes, RandomHighBytesAnswerNothing) {
  // Printable ASCII and bytes 0x80 to 0xFF in any order, as random data
  // holds them: no 7-bit sequence can start without ESC, so nothing may
  // answer, title or notify.
  std::mt19937 rng(100);
  auto t = make_terminal(80, 24);
  for (int round = 0; round < 64; ++round) {
    std::string bytes(4096, ' ');
    for (char& b : bytes) {
      b = static_cast<char>(rng() % 3 == 0 ? 0x20 + rng() % 0x5F : 0x80 + rng() % 0x80);
    }
    t.feed(bytes);
  }
  EXPECT_EQ(answers_before_status_report(t), "");
  EXPECT_EQ(t->get_title(), kInitialTitle);
  EXPECT_TRUE(t.alerts->empty()) << t.alerts->front().debug_string();
}

}  // namespace
}  // namespace term
