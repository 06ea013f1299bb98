// An ActionStream that takes CSI and SGR values and control codes without an
// Action around them sees the same values, in the same order among the other
// actions, as the general route: every sequence decoded by CsiParser and wrapped.

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "escape-parser/csi/tests/sequence-decoder.h"
#include "escape-parser/parser/parser.h"
#include "escape-parser/parser/tests/parser-test-support.h"

namespace escape_parser {
namespace {

// Keeps everything as actions, in order; `direct` takes CSI and SGR values
// through the unwrapped hooks, and `plain` whole plain lists of some finals
// before the parser decodes them, decoding them as the general decoder does.
class RecordingStream final : public ActionStream {
 public:
  explicit RecordingStream(bool direct, bool plain = false) : direct_(direct), plain_(plain) {}

  void text(std::string_view utf8) override { actions.push_back(Action::print_string(std::string(utf8))); }
  void action(Action&& action) override {
    wrapped_csi += action.as_csi() != nullptr;
    actions.push_back(std::move(action));
  }
  void csi(csi::CSI&& value) override {
    if (!direct_) return ActionStream::csi(std::move(value));
    actions.emplace_back(std::move(value));
  }
  void sgr(const csi::Sgr& value) override {
    if (!direct_) return ActionStream::sgr(value);
    actions.emplace_back(csi::CSI(value));
  }
  void cursor(const csi::Cursor& value) override {
    if (!direct_) return ActionStream::cursor(value);
    ++direct_cursor_or_edit;
    actions.emplace_back(csi::CSI(value));
  }
  void edit(const csi::Edit& value) override {
    if (!direct_) return ActionStream::edit(value);
    ++direct_cursor_or_edit;
    actions.emplace_back(csi::CSI(value));
  }
  void control(ControlCode code) override {
    if (!direct_) return ActionStream::control(code);
    actions.push_back(Action::control(code));
  }
  void plain_csi(std::span<const CsiParam> params, std::uint8_t final_byte,
                 PlainCsiDecoder& general) override {
    for (const CsiParam& item : params) {
      if (!item.is_integer() && !item.is_byte(';')) ++not_plain;
    }
    if (!plain_ || (final_byte != 'm' && final_byte != 'H' && final_byte != 'f')) {
      return general.decode_plain_csi(params, final_byte);
    }
    ++taken_plain;
    auto values = csi::CSI::parse(params, false, static_cast<char>(final_byte));
    while (auto value = values.next()) actions.emplace_back(std::move(*value));
  }

  std::vector<Action> actions;
  int wrapped_csi = 0;
  int direct_cursor_or_edit = 0;
  int taken_plain = 0;
  int not_plain = 0;

 private:
  bool direct_;
  bool plain_;
};

std::vector<csi::CSI> csi_values(const std::vector<Action>& actions) {
  std::vector<csi::CSI> out;
  for (const Action& a : actions) {
    if (a.as_csi()) out.push_back(*a.as_csi());
  }
  return out;
}

// Parameter strings near what programs write, and the edge cases: empty
// fields, colons, long and overflowing numbers, markers and intermediates
// in odd places, lists too long for one pass.
std::string random_sequence(std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, 99);
  std::string out = "\x1b[";
  const int lead = pick(random);
  if (lead < 8) out += '?';
  else if (lead < 11) out += '<';
  else if (lead < 14) out += '>';
  else if (lead < 16) out += '=';
  else if (lead < 18) out += ':';
  const int fields = pick(random) < 5 ? 40 : pick(random) % 10;
  const char* const numbers[] = {"0", "1", "2", "4", "5", "7", "22", "31", "38", "48", "58", "39",
                                 "107", "255", "256", "999", "00012",
                                 "92233720368547758079", "123456789012345678901234567890"};
  for (int i = 0; i < fields; ++i) {
    const int k = pick(random);
    if (k < 80) out += numbers[static_cast<std::size_t>(pick(random)) % std::size(numbers)];
    if (i + 1 < fields) out += pick(random) < 85 ? ';' : ':';
  }
  const int tail = pick(random);
  if (tail < 3) out += '$';
  else if (tail < 5) out += ' ';
  else if (tail < 6) out += '?';
  else if (tail < 7) out += "\n";  // a control inside the sequence
  const char finals[] = "mmmmmmmmHHfAJK@`r";
  out += finals[static_cast<std::size_t>(pick(random)) % (std::size(finals) - 1)];
  return out;
}

std::string random_stream(std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, 99);
  std::string bytes;
  const int n = 1 + pick(random) % 30;
  for (int i = 0; i < n; ++i) {
    const int k = pick(random);
    if (k < 70) {
      bytes += random_sequence(random);
    } else if (k < 85) {
      bytes += "ab";
    } else if (k < 90) {
      bytes += "\xc3\xa9";
    } else if (k < 95) {
      bytes += "\r\n";
    } else {
      bytes += "\x1b" "7";
    }
  }
  return bytes;
}

std::vector<Action> stream_in_pieces(std::string_view bytes, bool direct, std::mt19937& random,
                                     std::size_t max_piece, int* wrapped_csi = nullptr,
                                     int* direct_cursor_or_edit = nullptr) {
  Parser parser;
  RecordingStream stream(direct);
  std::uniform_int_distribution<std::size_t> size(1, max_piece);
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t n = std::min(size(random), bytes.size() - at);
    parser.parse(bytes.substr(at, n), stream);
    at += n;
  }
  if (wrapped_csi) *wrapped_csi = stream.wrapped_csi;
  if (direct_cursor_or_edit) *direct_cursor_or_edit = stream.direct_cursor_or_edit;
  return testing::normalised(std::move(stream.actions));
}

void expect_same_actions(const std::vector<Action>& got, const std::vector<Action>& expected,
                         const char* how) {
  // The debug texts only explain a difference: building them for every one
  // of the many equal comparisons cost most of this suite's time.
  if (got == expected) return;
  EXPECT_EQ(testing::debug_strings(got), testing::debug_strings(expected)) << how;
  ADD_FAILURE() << how << ": the actions differ";
}

TEST(StreamRoute, CsiValuesMatchTheGeneralDecodingInPlace) {
  std::mt19937 random(2024);
  for (int round = 0; round < 3000; ++round) {
    const std::string bytes = random_stream(random);
    SCOPED_TRACE(testing::escaped(bytes));
    const std::vector<csi::CSI> general = testing::decode_stream(bytes).csi;
    const std::vector<Action> appended = testing::normalised(testing::parse_plain(bytes));

    int wrapped = 0;
    const std::vector<Action> direct = stream_in_pieces(bytes, true, random, bytes.size(), &wrapped);
    EXPECT_EQ(wrapped, 0) << "a CSI value came wrapped to a stream that takes them directly";
    EXPECT_EQ(csi_values(direct), general);
    expect_same_actions(direct, appended, "in one piece");
    // Split anywhere, sequences go through the byte-wise machine.
    expect_same_actions(stream_in_pieces(bytes, true, random, 7), appended, "in pieces");
    // A stream with the default hooks gets the same as actions.
    expect_same_actions(stream_in_pieces(bytes, false, random, bytes.size()), appended,
                        "default hooks");
    if (::testing::Test::HasFailure()) return;
  }
}

// A stream that takes whole plain lists of some finals sees exactly the
// plain lists, and the actions around them stay in order: what it declines
// is decoded as before.
TEST(StreamRoute, PlainListsTakenWholeKeepTheActionsInOrder) {
  std::mt19937 random(1312);
  int taken_total = 0;
  for (int round = 0; round < 2000; ++round) {
    const std::string bytes = random_stream(random);
    SCOPED_TRACE(testing::escaped(bytes));
    const std::vector<Action> appended = testing::normalised(testing::parse_plain(bytes));
    for (const bool direct : {true, false}) {
      for (const std::size_t max_piece : {bytes.size(), std::size_t{5}}) {
        Parser parser;
        RecordingStream stream(direct, true);
        std::uniform_int_distribution<std::size_t> size(1, max_piece);
        for (std::size_t at = 0; at < bytes.size();) {
          const std::size_t n = std::min(size(random), bytes.size() - at);
          parser.parse(std::string_view(bytes).substr(at, n), stream);
          at += n;
        }
        EXPECT_EQ(stream.not_plain, 0);
        taken_total += stream.taken_plain;
        expect_same_actions(testing::normalised(std::move(stream.actions)), appended,
                            direct ? "plain lists taken, direct hooks" : "plain lists taken");
      }
    }
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(taken_total, 2000);
}

// Sequences of the cursor and editing finals, most of them plain numbers
// and ';', with the forms the general decoder treats apart: empty fields,
// zero, numbers past 32 and 64 bits, too many fields, markers, colons and
// intermediates, and the finals whose meaning a marker changes.
std::string random_cursor_or_edit_sequence(std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, 99);
  std::string out = "\x1b[";
  const int lead = pick(random);
  if (lead < 4)
    out += '?';
  else if (lead < 6)
    out += '<';
  else if (lead < 7)
    out += '>';
  const char* const numbers[] = {
      "0",  "1",  "2",   "3",     "4",          "5",          "6",     "7",
      "12", "80", "999", "65535", "4294967295", "4294967296", "00007", "92233720368547758079"};
  const int fields = pick(random) < 90 ? pick(random) % 3 : 3 + pick(random) % 3;
  for (int i = 0; i < fields; ++i) {
    if (pick(random) < 88)
      out += numbers[static_cast<std::size_t>(pick(random)) % std::size(numbers)];
    if (i + 1 < fields) out += pick(random) < 95 ? ';' : ':';
  }
  const int tail = pick(random);
  if (tail < 2)
    out += ' ';
  else if (tail < 3)
    out += '$';
  const char finals[] = "@ABCDEFGHIJKLMPRSTWXYZ`abdefgjkrsHHHJKAmnhc";
  out += finals[static_cast<std::size_t>(pick(random)) % (std::size(finals) - 1)];
  return out;
}

TEST(StreamRoute, CursorAndEditValuesMatchTheGeneralDecoding) {
  std::mt19937 random(4711);
  int direct_total = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int n = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < n; ++i) {
      bytes += random_cursor_or_edit_sequence(random);
      if (random() % 4 == 0) bytes += "xy";
    }
    SCOPED_TRACE(testing::escaped(bytes));
    const std::vector<csi::CSI> general = testing::decode_stream(bytes).csi;
    const std::vector<Action> appended = testing::normalised(testing::parse_plain(bytes));

    int wrapped = 0;
    int direct_count = 0;
    const std::vector<Action> direct =
        stream_in_pieces(bytes, true, random, bytes.size(), &wrapped, &direct_count);
    direct_total += direct_count;
    EXPECT_EQ(wrapped, 0);
    EXPECT_EQ(csi_values(direct), general);
    expect_same_actions(direct, appended, "in one piece");
    expect_same_actions(stream_in_pieces(bytes, false, random, bytes.size()), appended,
                        "default hooks");
    // Cut in two at every byte: the part before the cut goes the short way,
    // the sequence cut through goes byte by byte.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
      Parser parser;
      RecordingStream stream(true);
      parser.parse(std::string_view(bytes).substr(0, cut), stream);
      parser.parse(std::string_view(bytes).substr(cut), stream);
      expect_same_actions(testing::normalised(std::move(stream.actions)), appended, "cut in two");
      if (::testing::Test::HasFailure()) return;
    }
    if (::testing::Test::HasFailure()) return;
  }
  // The direct hooks were taken, not only the general route.
  EXPECT_GT(direct_total, 2000);
}

}  // namespace
}  // namespace escape_parser
