// Requests that carry ESC, CR, LF, BEL and C1 bytes (as a file a user prints
// may): every answer is made of bytes the terminal chose, so that none of
// them can end the answer early or reach the program reading it as a line.

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "escape-parser/base64/base64.h"
#include "term/reports/tests/answers-test-support.h"

namespace term {
namespace {

// Text that would run a command in a shell reading the answer, and bytes
// that end or start sequences, as UTF-8 (kitty media names must be).
constexpr std::string_view kHostile = "\x1b\\\r\ntouch pwned\r\n\x07\xc2\x9b\xc2\x9c\x7f x";

std::string with_hostile(std::string_view before) {
  return std::string(before) + std::string(kHostile);
}

std::string kitty_command(std::string_view control, std::string_view payload) {
  return "\x1b_G" + std::string(control) + ";" + std::string(payload) + "\x1b\\";
}

std::string hex_of(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 0x0f];
  }
  return out;
}

// Where `answers` stops being a run of whole answers: CSI sequences, and
// strings (DCS, OSC, APC) whose bodies hold printable ASCII only, so that
// each one ends where the terminal ended it. None when it is such a run.
std::optional<std::string> stray_byte(std::string_view answers) {
  std::size_t at = 0;
  const auto problem = [&](std::string_view what) {
    return std::string(what) + " at byte " + std::to_string(at);
  };
  while (at < answers.size()) {
    if (answers[at] != '\x1b' || at + 1 >= answers.size()) return problem("not an escape");
    const char kind = answers[at + 1];
    at += 2;
    if (kind == '[') {
      while (at < answers.size() && answers[at] >= 0x20 && answers[at] <= 0x3f) ++at;
      if (at >= answers.size() || answers[at] < 0x40 || answers[at] > 0x7e) {
        return problem("CSI without a final byte");
      }
      ++at;
    } else if (kind == 'P' || kind == ']' || kind == '_') {
      const auto end = answers.find("\x1b\\", at);
      if (end == std::string_view::npos) return problem("string without its terminator");
      for (; at < end; ++at) {
        const auto byte = static_cast<unsigned char>(answers[at]);
        if (byte < 0x20 || byte > 0x7e) return problem("control or non-ASCII byte in a string");
      }
      at = end + 2;
    } else {
      return problem("unknown escape");
    }
  }
  return std::nullopt;
}

std::string visible_bytes(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      out += "\\x";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 0x0f];
    }
  }
  return out;
}

struct HostileCase {
  std::string name;
  std::string setup;  // fed first; its answers are discarded
  std::string request;
  bool answered;     // the request gets an answer
  bool echoes_text;  // the answer is text the program set (the title)
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

std::vector<HostileCase> hostile_cases() {
  using escape_parser::base64_encode;
  return {
      {"kitty query of a file", "",
       kitty_command("a=q,i=31,t=f", base64_encode(with_hostile("/nonexistent"))), true, false},
      {"kitty query of a temporary file", "",
       kitty_command("a=q,i=31,t=t",
                     base64_encode(with_hostile("/tmp/nonexistent-tty-graphics-protocol"))),
       true, false},
      {"kitty query of shared memory", "",
       kitty_command("a=q,i=31,t=s", base64_encode(with_hostile("/nonexistent"))), true, false},
      {"kitty query of shared memory named without a slash", "",
       kitty_command("a=q,t=s", base64_encode(with_hostile("nonexistent"))), true, false},
      {"kitty query of a file named with a NUL", "",
       kitty_command("a=q,I=4,t=f", base64_encode(std::string("/x\0", 3) + std::string(kHostile))),
       true, false},
      {"kitty query with raw bytes for Base64", "",
       kitty_command("a=q,i=31", "\r\ntouch pwned\r\n\x07\xc2\x9b"), true, false},
      {"kitty transmission of bytes that are no PNG", "",
       kitty_command("a=t,I=7,f=100", base64_encode(with_hostile("x"))), false, false},
      {"kitty transmission from a missing file", "",
       kitty_command("a=t,I=7,t=f", base64_encode(with_hostile("/nonexistent"))), false, false},
      {"kitty frame of a missing image", "",
       kitty_command("a=f,i=99,s=1,v=1", base64_encode("\x1b\\\r\n")), true, false},
      {"kitty compose of a missing image number", "", kitty_command("a=c,I=4", ""), true, false},
      {"XTGETTCAP of a hex name holding controls", "", "\x1bP+q" + hex_of(kHostile) + "\x1b\\",
       true, false},
      {"XTGETTCAP of raw bytes", "", "\x1bP+q\r\ntouch pwned\r\n\xc2\x9b\x1b\\", true, false},
      {"DECRQSS of raw bytes", "", "\x1bP$q\r\ntouch pwned\r\n\xc2\x9b\x9b\x1b\\", true, false},
      {"window title report", with_hostile("\x1b]2;title") + "\x1b\\", "\x1b[21t", true, true},
      {"palette query with more items", "", "\x1b]4;1;?;2;\r\ntouch pwned\r\n\x1b\\", false, false},
      {"foreground query with more items", "", "\x1b]10;?;\r\ntouch pwned\r\n\x1b\\", false, false},
      {"cell size query with an argument", "", with_hostile("\x1b]1337;ReportCellSize=") + "\x1b\\",
       false, false},
      {"clipboard query", "", "\x1b]52;c;?\x1b\\", false, false},
      {"mode query with controls inside", "", "\x1b[?\r\n7$p", true, false},
  };
}

class HostileRequests : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileRequests, AnswerHoldsNoByteOfTheRequest) {
  const HostileCase& c = GetParam();
  auto r = testing::make_reports_terminal(80, 24);
  r.config->title_reporting = true;
  if (!c.setup.empty()) r.t.feed(c.setup);
  const std::string answer = testing::answer_to(r.t, c.request);
  EXPECT_EQ(!answer.empty(), c.answered) << visible_bytes(answer);
  const auto stray = stray_byte(answer);
  EXPECT_FALSE(stray) << stray.value_or("") << " of " << visible_bytes(answer);
  if (!c.echoes_text) {
    EXPECT_EQ(answer.find("touch"), std::string::npos) << visible_bytes(answer);
    EXPECT_EQ(answer.find("nonexistent"), std::string::npos) << visible_bytes(answer);
  }
}

std::string hostile_case_name(const ::testing::TestParamInfo<HostileCase>& info) {
  std::string name;
  for (const char ch : info.param.name) {
    name += (std::isalnum(static_cast<unsigned char>(ch)) != 0) ? ch : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Requests, HostileRequests, ::testing::ValuesIn(hostile_cases()),
                         hostile_case_name);

}  // namespace
}  // namespace term
