// However a program's output is cut into batches (a pane's reads end
// wherever the kernel's buffer does, a long batch is parsed in slices), the
// screen ends the same: every cell's text, width and attributes, the wrap
// marks, the scrollback and the cursor. A mark, a variation selector, a
// joiner or an emoji modifier that comes in the batch after its character
// joins that character's cell.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "escape-parser/parser/parser.h"
#include "term/performer/tests/recordings.h"
#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

using testing::make_terminal;
using testing::TestConfig;
using testing::TestTerminal;

// The screen as the comparison sees it: one line per row of the active
// screen, scrollback included, each cell as text, width and attributes.
std::string screen_state(TestTerminal& t) {
  const Screen& screen = t->active_screen();
  std::string out;
  for (PhysRowIndex row = 0; row < screen.line_count(); ++row) {
    const surface::Line& line = screen.line(row);
    out += fmt::format("{:3}{} ", row, line.last_cell_was_wrapped() ? '+' : ':');
    for (const surface::CellRef cell : line.visible_cells()) {
      // Attributes by name only where they are not the default.
      const cell::CellAttributes& attrs = cell.attrs();
      out += fmt::format("[{}|{}{}]", cell.str(), cell.width(),
                         attrs == cell::CellAttributes() ? "" : "|" + attrs.debug_string());
    }
    out += '\n';
  }
  out += fmt::format("cursor {} {} wrap_next {} alt {}\n", t->cursor_pos().x, t->cursor_pos().y,
                     t->wrap_next, t->is_alt_screen_active());
  return out;
}

struct TerminalShape {
  std::size_t cols;
  std::size_t rows;
  bool nfc = false;
};

TestTerminal terminal_for(const TerminalShape& setup) {
  auto config = std::make_shared<TestConfig>();
  config->nfc = setup.nfc;
  return make_terminal(setup.cols, setup.rows, true, config);
}

std::string whole(const TerminalShape& setup, std::string_view bytes) {
  TestTerminal t = terminal_for(setup);
  t.feed(bytes);
  return screen_state(t);
}

// Pieces of `size` bytes, each a batch of advance_bytes.
std::string in_pieces(const TerminalShape& setup, std::string_view bytes, std::size_t size) {
  TestTerminal t = terminal_for(setup);
  for (std::size_t at = 0; at < bytes.size(); at += size) t.feed(bytes.substr(at, size));
  return screen_state(t);
}

// Pieces of `size` bytes, each a Batch fed by a parser of the owner's, as
// a pane's output thread applies them.
std::string in_owner_batches(const TerminalShape& setup, std::string_view bytes, std::size_t size) {
  TestTerminal t = terminal_for(setup);
  escape_parser::Parser parser;
  for (std::size_t at = 0; at < bytes.size(); at += size) {
    Terminal::Batch batch(*t);
    parser.parse(bytes.substr(at, size), batch.stream());
  }
  return screen_state(t);
}

// Two batches, cut at `cut`.
std::string cut_at(const TerminalShape& setup, std::string_view bytes, std::size_t cut) {
  TestTerminal t = terminal_for(setup);
  t.feed(bytes.substr(0, cut));
  t.feed(bytes.substr(cut));
  return screen_state(t);
}

// Equal screens, or a failure that names the first row that differs.
::testing::AssertionResult same_screens(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  const std::size_t row = got.rfind('\n', at) == std::string::npos ? 0 : got.rfind('\n', at) + 1;
  const auto line_of = [&](const std::string& s) { return s.substr(row, s.find('\n', row) - row); };
  return ::testing::AssertionFailure() << "\n   got: " << line_of(got) << "\n  want: " << line_of(want);
}

constexpr std::size_t kPieceSizes[] = {1, 2, 3, 7, 64};

void expect_same_however_split(const TerminalShape& setup, std::string_view bytes,
                               const std::string& name) {
  const std::string reference = whole(setup, bytes);
  for (std::size_t size : kPieceSizes) {
    ASSERT_TRUE(same_screens(in_pieces(setup, bytes, size), reference))
        << name << " in pieces of " << size;
    ASSERT_TRUE(same_screens(in_owner_batches(setup, bytes, size), reference))
        << name << " in batches of " << size;
  }
}

// Text with each kind of character that continues the one before it:
// combining marks on Latin letters, Devanagari, Thai, Hebrew and Arabic
// with their vowel signs, emoji with skin tones, joiner sequences, flags,
// keycaps and both variation selectors, Hangul jamo; with colours, a
// line-drawing set, insert mode and lines that wrap between them.
std::string text_with_marks() {
  const std::vector<std::string> words = {
      "A e\xcc\x81",                                         // e + U+0301
      " \xe2\x9d\xa4\xef\xb8\x8f",                           // heart + VS16
      " \xe0\xa4\x95\xe0\xa4\xbf",                           // ka + vowel sign i
      " \xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87",  // namaste
      " \xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5",  // Thai
      " \xd7\xa9\xd6\xb8\xd7\x81\xd7\x9c\xd7\x95\xd6\xb9\xd7\x9d",  // Hebrew with points
      " \xd9\x85\xd9\x8e\xd8\xb1\xd9\x92\xd8\xad\xd9\x8e\xd8\xa8\xd9\x8b\xd8\xa7",  // Arabic
      " \xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd",                   // thumbs up + skin tone
      " \xe2\x9c\x8c\xf0\x9f\x8f\xbf",                       // narrow victory hand + skin tone
      " \xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7",  // family
      " \xf0\x9f\x87\xab\xf0\x9f\x87\xb7\xf0\x9f\x87\xba",   // a flag and a lone indicator
      " 1\xef\xb8\x8f\xe2\x83\xa3",                          // keycap one
      " e\xcc\xa7\xcc\x81",                                  // e + cedilla + acute
      " \xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8",               // Hangul jamo
      "\x1b[1;31m o\xcc\x88\x1b[m",                          // a mark inside colours
      "\x1b(0 q\xcc\x81\x1b(B",                              // and under line drawing
      "\x1b[4h x\xe2\x9d\xa4\xef\xb8\x8f\x1b[4l",            // and in insert mode
      "\r\n\xe2\x8c\x9a\xef\xb8\x8e",                        // watch + VS15, at a line start
      "\r\n",
  };
  std::string text;
  for (int line = 0; line < 3; ++line) {
    for (const std::string& w : words) text += w;
    // Shift the next round by a column, so that its marks meet other edges.
    text += std::string(static_cast<std::size_t>(line + 1), 'z');
  }
  return text;
}

TEST(SplitOutput, MarksJoinTheirCharacterHoweverTheOutputIsCut) {
  const std::string bytes = text_with_marks();
  for (const TerminalShape setup : {TerminalShape{80, 6}, TerminalShape{13, 6}, TerminalShape{10, 6},
                                     TerminalShape{7, 4}, TerminalShape{13, 6, true}}) {
    const std::string name = fmt::format("{} columns nfc {}", setup.cols, setup.nfc);
    const std::string reference = whole(setup, bytes);
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      ASSERT_TRUE(same_screens(cut_at(setup, bytes, cut), reference)) << name << " cut at " << cut;
    }
    ASSERT_NO_FATAL_FAILURE(expect_same_however_split(setup, bytes, name));
  }
}

TEST(SplitOutput, AMarkInTheNextBatchJoinsTheCell) {
  struct Case {
    std::string before, after, cell;
    std::size_t x, width, cursor;
  };
  const std::vector<Case> cases = {
      {"A e", "\xcc\x81", "e\xcc\x81", 2, 1, 3},
      {" \xe2\x9d\xa4", "\xef\xb8\x8f", "\xe2\x9d\xa4\xef\xb8\x8f", 1, 2, 3},
      {" \xe0\xa4\x95", "\xe0\xa4\xbf", "\xe0\xa4\x95\xe0\xa4\xbf", 1, 1, 2},
      {"\xf0\x9f\x91\x8d", "\xf0\x9f\x8f\xbd", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd", 0, 2, 2},
  };
  for (const Case& c : cases) {
    auto t = make_terminal(20, 3);
    t.feed(c.before);
    t.feed(c.after);
    EXPECT_EQ(t.cell_text(c.x, 0), c.cell) << c.cell;
    EXPECT_EQ(t->active_screen().visible_line(0).get_cell(c.x)->width(), c.width) << c.cell;
    EXPECT_EQ(t->cursor_pos().x, c.cursor) << c.cell;
  }
}

TEST(SplitOutput, AnActionBetweenKeepsTheMarkApart) {
  // A sequence between a character and its mark separates them, in one
  // batch or two: the lone mark is no cluster of its own and is dropped.
  for (const std::string& between : {std::string("\x1b[m"), std::string("\r")}) {
    auto one = make_terminal(20, 3);
    one.feed("ae" + between + "\xcc\x81");
    auto two = make_terminal(20, 3);
    two.feed("ae");
    two.feed(between + "\xcc\x81");
    EXPECT_EQ(one.cell_text(1, 0), "e");
    EXPECT_EQ(screen_state(two), screen_state(one));
  }
}

class SplitRecording : public ::testing::TestWithParam<testing::Recording> {};

TEST_P(SplitRecording, TheScreenIsTheSameHoweverTheRecordingIsCut) {
  const testing::Recording& r = GetParam();
  const std::string bytes = testing::read_recording(r);
  ASSERT_FALSE(bytes.empty());
  expect_same_however_split(TerminalShape{r.cols, r.rows}, bytes, r.name);
}

INSTANTIATE_TEST_SUITE_P(Recordings, SplitRecording, ::testing::ValuesIn(testing::recordings()),
                         [](const ::testing::TestParamInfo<testing::Recording>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace term
