// However the bytes are cut into calls, the machine reports the same thing;
// the per-byte path (no fast paths) is the reference.

#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "escape-parser/vt/tests/recording-actor.h"
#include "escape-parser/vt/utf8.h"
#include "escape-parser/vt/vt-parser.h"

namespace escape_parser {
namespace {

using testing::RecordingActor;
using Events = std::vector<std::string>;

Events parse_byte_by_byte(std::string_view bytes) {
  VtParser parser;
  RecordingActor actor;
  for (char c : bytes) parser.parse_byte(static_cast<std::uint8_t>(c), actor);
  return actor.events;
}

Events parse_in_chunks(std::string_view bytes, std::mt19937& rng, std::size_t max_chunk) {
  VtParser parser;
  RecordingActor actor;
  std::uniform_int_distribution<std::size_t> size(1, max_chunk);
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t n = std::min(size(rng), bytes.size() - pos);
    parser.parse(bytes.substr(pos, n), actor);
    pos += n;
  }
  return actor.events;
}

// Samples that exercise every state, with text around them.
const std::string kSamples =
    "plain text, \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 and \x7f\r\n"
    "\x1b[38:2:1:2:3m\x1b[?25h\x1b[1 q\x1b[>4;2m\x1b[!#$p\x1b[:1m\x1b[;5H"
    "\x1b(B\x1b(%#5\x1b#8\x1b\x1b" "7\x1b\n8"
    "\x1bP1000p\x1bPq#0;2;100;0;0#0~~-~~\x1b\\\x1bP+q544e;636f\x9c"
    "\x1b]0;title\x07\x1b]8;id=1;http://x\x1b\\\x1b]2;x\xc3\x07y\x9c\x9d" "52;c;Zm9v\x9c"
    "\x1b_Ga=T,f=100;AAAA\x1b\\\x1b_a\xa0" "b\x85"
    "\x1bXsos\x1b\\\x98pm\x9c\x9f" "apc\x9c"
    "\xc2\x9b" "31m\xc2\x85\xc2\x9c\xed\xa0\x80\xc3" "A\xf4\x90\x80\x80"
    "\x1b[1\x18" "\x1b]0;a\x18\x1bPqab\x1a\x1b_x\x1b[m"
    // Text that is not UTF-8: Latin-1 and Windows-1252, cut sequences
    // before text, controls and sequences, and in an OSC string.
    "caf\xe9 cr\xe8me br\xfbl\xe9" "e \x93q\x94 \x96 \x9e z\x9f\r\n"
    "[\xe9][\xe9 x][\xe9\xc3\xa9][\xe2\x82\n][\xf0\x9f\x98\x1b[m][\xc3\x07]"
    "\x1b]2;\xe9t\xe2\x82\x9c\xf0\x07\x1bPq\x85\x9c\x1b\\";

TEST(VtParserChunking, SamplesGiveTheSameCallbacksHoweverSplit) {
  const Events reference = parse_byte_by_byte(kSamples);
  EXPECT_EQ(testing::parse_all(kSamples), reference);
  std::mt19937 rng(1234);
  for (int round = 0; round < 200; ++round) {
    ASSERT_EQ(parse_in_chunks(kSamples, rng, 1 + round % 13), reference) << "round " << round;
  }
  // A split at every position into exactly two calls.
  for (std::size_t cut = 0; cut <= kSamples.size(); ++cut) {
    VtParser parser;
    RecordingActor actor;
    parser.parse(std::string_view(kSamples).substr(0, cut), actor);
    parser.parse(std::string_view(kSamples).substr(cut), actor);
    ASSERT_EQ(actor.events, reference) << "cut at " << cut;
  }
}

TEST(VtParserChunking, RandomBytesGiveTheSameCallbacksHoweverSplit) {
  // Bytes drawn mostly from those that steer the machine.
  const std::string alphabet =
      "\x1b[]P_X^\\;:?>$ #(0123456789mqpGa=\x07\x18\x1a\n\x7f"
      "\x80\x85\x90\x98\x9b\x9c\x9d\x9e\x9f\xa0\xc2\xc3\xe0\xe2\xed\xf0\xf4\xff\x82\xac\xa9";
  std::mt19937 rng(42);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> text(0, 3);
  for (int round = 0; round < 50; ++round) {
    std::string bytes;
    for (int i = 0; i < 4000; ++i) {
      bytes += text(rng) == 0 ? 'x' : alphabet[pick(rng)];
    }
    const Events reference = parse_byte_by_byte(bytes);
    ASSERT_EQ(testing::parse_all(bytes), reference) << "round " << round;
    ASSERT_EQ(parse_in_chunks(bytes, rng, 64), reference) << "round " << round;
  }
}

TEST(VtParserChunking, WideTextAndControlsGiveTheSameCallbacksAsByteWise) {
  // Lines of CJK and emoji with every C0 control between them, and the
  // sequences next to the four-byte ones that are not text: cut, overlong,
  // past U+10FFFF, surrogates.
  const std::vector<std::string> pieces = {
      "\xe4\xb8\x80", "\xe9\xbf\xbf", "\xe3\x81\x90", "\xf0\x9f\x98\x80",
      "\xf0\x9f\x99\x8f", "\xf0\x90\x80\x80", "\xf0\xbf\xbf\xbf", "\xf1\x80\x80\x80",
      "\xf4\x8f\xbf\xbf", "\xf4\x90\x80\x80", "\xf0\x8f\xbf\xbf", "\xf0\x9f\x98",
      "\xf0\x9f",       "\xf0",           "\xed\xa0\x80", "\xc2\x85",
      " ",              "ab",             "\x1b[m",         "\x1b]0;t\x07"};
  std::mt19937 rng(2026);
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    for (int i = 0; i < 400; ++i) {
      if (rng() % 6 == 0) {
        bytes += static_cast<char>(rng() % 0x20);
      } else {
        bytes += pieces[rng() % pieces.size()];
      }
    }
    const Events reference = parse_byte_by_byte(bytes);
    ASSERT_EQ(testing::parse_all(bytes), reference) << "round " << round;
    ASSERT_EQ(parse_in_chunks(bytes, rng, 1 + round % 17), reference) << "round " << round;
  }
}

// Records where each text run handed on starts and ends in the input.
class RunRecordingActor final : public RecordingActor {
 public:
  void print_run(std::string_view text) override {
    runs.push_back(text);
    RecordingActor::print_run(text);
  }
  std::vector<std::string_view> runs;
};

// Whether a character of text starts at `pos`: ASCII 0x20 to 0x7F or a
// whole well-formed sequence for U+00A0 or above.
bool text_starts_at(std::string_view bytes, std::size_t pos) {
  const auto lead = static_cast<std::uint8_t>(bytes[pos]);
  if (lead < 0x80) return lead >= 0x20;
  Utf8Decoder decoder;
  for (std::size_t i = pos; i < bytes.size(); ++i) {
    switch (decoder.feed(static_cast<std::uint8_t>(bytes[i]))) {
      case Utf8Decoder::Result::Pending: continue;
      case Utf8Decoder::Result::Complete: return decoder.code_point() >= 0xA0;
      case Utf8Decoder::Result::IllFormed:
      case Utf8Decoder::Result::IllFormedBefore: return false;
    }
  }
  return false;
}

TEST(VtParserChunking, TextRunsReachAsFarAsTheTextGoes) {
  // Long lines with one byte that ends text here and there: in one call,
  // each run handed on must stop exactly where text stops, at any distance
  // from where it started, and the callbacks must be the byte-wise ones.
  const std::vector<std::string> pieces = {
      "\xe4\xb8\x80", "\xe3\x81\x90", "\xf0\x9f\x98\x80", "\xc3\xa9", "\xc2\xa0", "\xe0\xa0\x80",
      "\xed\x9f\xbf", "\xf4\x8f\xbf\xbf", "a", "bc", " ", "\x7f"};
  const std::vector<std::string> faults = {
      "\n",           "\r",           "\x1b[m",           "\x90",              "\x9b",
      "\xc2\x85",     "\xc0\x80",     "\xe5\x90",         "\xed\xa0\x80",       "\xf0\x8f\xbf\xbf",
      "\xf4\x90\x80\x80", "\xf0\x9f\x98", "\xff",             "\x07"};
  std::mt19937 rng(2027);
  for (int round = 0; round < 400; ++round) {
    std::string bytes;
    // Every other round is ASCII between the faults, which has its own path.
    const std::size_t first_piece = round % 2 == 0 ? 0 : pieces.size() - 4;
    for (int i = 0; i < 300; ++i) {
      bytes += rng() % 23 == 0
                   ? faults[rng() % faults.size()]
                   : pieces[first_piece + rng() % (pieces.size() - first_piece)];
    }
    VtParser parser;
    RunRecordingActor actor;
    parser.parse(bytes, actor);
    ASSERT_EQ(actor.events, parse_byte_by_byte(bytes)) << "round " << round;
    for (std::string_view run : actor.runs) {
      const auto end = static_cast<std::size_t>(run.data() + run.size() - bytes.data());
      ASSERT_TRUE(end == bytes.size() || !text_starts_at(bytes, end))
          << "round " << round << ": a run stopped at " << end << " before more text";
    }
  }
}

TEST(VtParserChunking, RandomCsiSequencesGiveTheSameCallbacksWholeOrByteWise) {
  // Whole sequences in one call take the short path; the per-byte machine
  // is the reference. Parameter lists run past the short bound and past
  // the list's capacity, numbers past 64 bits.
  std::mt19937 rng(7);
  const std::string param_bytes = "0123456789;;::";
  const std::string odd_bytes = "<=>? !$\x07\r\x18\x1bx\x9b";
  std::uniform_int_distribution<int> kind(0, 9);
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    for (int seq = 0; seq < 60; ++seq) {
      bytes += "\x1b[";
      if (kind(rng) < 3) bytes += "<=>?"[rng() % 4];
      const int length = kind(rng) == 0 ? 40 + static_cast<int>(rng() % 600)
                                        : static_cast<int>(rng() % 20);
      for (int i = 0; i < length; ++i) {
        bytes += kind(rng) == 0 ? odd_bytes[rng() % odd_bytes.size()]
                                : param_bytes[rng() % param_bytes.size()];
      }
      if (kind(rng) == 0) bytes += std::string(25, '9');
      bytes += static_cast<char>(0x40 + rng() % 0x3F);
      if (kind(rng) < 4) bytes += "text";
    }
    const Events reference = parse_byte_by_byte(bytes);
    ASSERT_EQ(testing::parse_all(bytes), reference) << "round " << round;
    ASSERT_EQ(parse_in_chunks(bytes, rng, 97), reference) << "round " << round;
  }
}

// Records like RecordingActor and notes each list the machine called plain
// that holds something other than numbers and ';'.
class PlainCheckingActor final : public RecordingActor {
 public:
  void csi_dispatch_plain(std::span<const CsiParam> params, std::uint8_t final_byte) override {
    ++plain_calls;
    for (const CsiParam& item : params) {
      if (!item.is_integer() && !item.is_byte(';')) {
        wrongly_plain.push_back(item.debug_string());
        break;
      }
    }
    RecordingActor::csi_dispatch_plain(params, final_byte);
  }
  int plain_calls = 0;
  std::vector<std::string> wrongly_plain;
};

TEST(VtParserChunking, OnlyListsOfNumbersAndSemicolonsArePlain) {
  std::mt19937 rng(99);
  const std::string param_bytes = "0123456789;;;:";
  std::uniform_int_distribution<int> kind(0, 9);
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    for (int seq = 0; seq < 60; ++seq) {
      bytes += "\x1b[";
      if (kind(rng) < 2) bytes += "<=>?"[rng() % 4];
      const int length = static_cast<int>(rng() % 16);
      for (int i = 0; i < length; ++i) bytes += param_bytes[rng() % param_bytes.size()];
      if (kind(rng) == 0) bytes += "$ !"[rng() % 3];
      bytes += "mmmHJ@q"[rng() % 7];
    }
    VtParser parser;
    PlainCheckingActor actor;
    parser.parse(bytes, actor);
    ASSERT_EQ(actor.events, parse_byte_by_byte(bytes)) << "round " << round;
    ASSERT_EQ(actor.wrongly_plain, std::vector<std::string>()) << "round " << round;
    ASSERT_GT(actor.plain_calls, 0) << "round " << round;
  }
}

TEST(VtParserChunking, SequencesAfterLongStringsGiveTheSameCallbacks) {
  // Long OSC and APC strings grow large buffers, given back as each string
  // ends, so the short path has nothing to clear after them.
  const std::string long_text(100 * 1024, 'x');
  const std::string bytes = "\x1b]2;" + long_text + "\x07\x1b[1;31mred\x1b[m\x1b]2;t\x07" +
                            "\x1b_G" + long_text + "\x1b\\\x1b[5;5H\x1b_Gq\x1b\\\x1b[?25l";
  const Events reference = parse_byte_by_byte(bytes);
  EXPECT_EQ(testing::parse_all(bytes), reference);
}

TEST(VtParserChunking, NumbersAroundTheLargestValueSaturateOnEveryPath) {
  // Up to 18 digits the short path reads numbers without a check; longer
  // ones are read again with saturation.
  const char* const numbers[] = {"999999999999999999",   "0000000000000000000000001",
                                 "9223372036854775806",  "9223372036854775807",
                                 "9223372036854775808",  "18446744073709551615",
                                 "18446744073709551616", "99999999999999999999"};
  for (const char* n : numbers) {
    for (const std::string& bytes :
         {"\x1b[" + std::string(n) + "H", "\x1b[1;" + std::string(n) + "m",
          "\x1b[?" + std::string(n) + ";" + std::string(n) + "h"}) {
      EXPECT_EQ(testing::parse_all(bytes), parse_byte_by_byte(bytes))
          << testing::escape_bytes(bytes);
    }
  }
}

TEST(VtParserChunking, NumbersOfEveryLengthAroundTheShortBoundReadAlike) {
  // Short numbers are read without bound checks when enough bytes follow;
  // numbers of each length end at, just before and just past the point where
  // the short path stops, and at the end of the input.
  for (std::size_t digits = 1; digits <= 20; ++digits) {
    for (std::size_t lead = 55; lead <= 68; ++lead) {
      std::string number;
      for (std::size_t i = 0; i < digits; ++i) number += static_cast<char>('1' + (lead + i) % 9);
      const std::string list = std::string(lead, ';') + number;
      for (const std::string& bytes :
           {"[" + list + "m", "[" + list, "[" + number + "H[" + list + ";H",
            "[?" + list + "h", "[" + number}) {
        ASSERT_EQ(testing::parse_all(bytes), parse_byte_by_byte(bytes))
            << testing::escape_bytes(bytes);
      }
    }
  }
}

TEST(VtParserChunking, ShortListsReadAlikeWhateverFollowsThem) {
  // A sequence with many bytes after it is read in place, one near the end
  // of the input from a padded copy: each list is tried with every number of
  // bytes after it up to well past the look-ahead, and cut at the end.
  // Numbers of one to six digits cross the point where digits stop being
  // read at once, lists run up to and past the short bound.
  std::mt19937 rng(31);
  const std::string separators = ";;;;::";
  const std::string finals = "mHhJ@~";
  for (int round = 0; round < 200; ++round) {
    std::string list;
    if (rng() % 4 == 0) list += "<=>?"[rng() % 4];
    const std::size_t length = rng() % 3 == 0 ? 55 + rng() % 20 : rng() % 24;
    while (list.size() < length) {
      const std::size_t digits = rng() % 5 == 0 ? 0 : 1 + rng() % (rng() % 4 == 0 ? 6 : 3);
      for (std::size_t i = 0; i < digits; ++i) list += static_cast<char>('0' + rng() % 10);
      list += separators[rng() % separators.size()];
    }
    if (!list.empty() && rng() % 2 == 0) list.pop_back();
    const std::string sequence = "\x1b[" + list + finals[rng() % finals.size()];
    for (std::size_t after = 0; after <= 75; ++after) {
      const std::string bytes = sequence + std::string(after, after % 2 == 0 ? 'x' : '5');
      ASSERT_EQ(testing::parse_all(bytes), parse_byte_by_byte(bytes))
          << testing::escape_bytes(bytes);
    }
    for (std::size_t cut = 1; cut < sequence.size(); ++cut) {
      const std::string bytes = sequence.substr(0, cut);
      ASSERT_EQ(testing::parse_all(bytes), parse_byte_by_byte(bytes))
          << testing::escape_bytes(bytes);
    }
  }
}

TEST(VtParserChunking, ColourListsReadAlikeWhereverTheirShapeBreaks) {
  // Colour lists: numbers of one to three digits joined by ';', the shape a
  // faster reading of lists would serve first. One odd item (a longer
  // number, an empty parameter, a colon, a byte that is no parameter, one
  // above 0x7F) is put at every place, the list is followed by bytes of
  // every kind and cut anywhere.
  std::mt19937 rng(77);
  const std::string odd[] = {"1234", "00000", ";",  ":",  "", "\xbb", " ",
                             "\x1b", "?",   "9;", "x", "\x85"};
  const std::string after[] = {"", "x", "5", ";7m", "\x1b[1;2;3m", "0123456789;;;;;;;;"};
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> numbers(1 + rng() % 9);
    for (std::string& n : numbers) {
      n.clear();
      const std::size_t digits = 1 + rng() % 3;
      for (std::size_t i = 0; i < digits; ++i) n += static_cast<char>('0' + rng() % 10);
    }
    const std::string marker = rng() % 4 == 0 ? std::string(1, "<=>?"[rng() % 4]) : "";
    for (std::size_t at = 0; at <= numbers.size(); ++at) {
      std::string list = marker;
      for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i == at) list += odd[rng() % std::size(odd)];
        list += numbers[i];
        if (i + 1 < numbers.size()) list += ';';
      }
      const std::string sequence = "\x1b[" + list + "mHq"[rng() % 3];
      for (const std::string& tail : after) {
        const std::string bytes = "a" + sequence + tail;
        ASSERT_EQ(testing::parse_all(bytes), parse_byte_by_byte(bytes))
            << testing::escape_bytes(bytes);
        const std::string cut = bytes.substr(0, 1 + rng() % bytes.size());
        ASSERT_EQ(testing::parse_all(cut), parse_byte_by_byte(cut)) << testing::escape_bytes(cut);
      }
    }
  }
}

// Runs the bytes through parse_to_dcs_hook call after call; every call but
// the last must end right after a DCS header, and the callbacks must be
// those of the byte-wise machine.
void expect_stops_after_each_header(std::string_view bytes) {
  VtParser parser;
  RecordingActor actor;
  std::span<const std::uint8_t> rest(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     bytes.size());
  while (!rest.empty()) {
    const std::size_t taken = parser.parse_to_dcs_hook(rest, actor);
    ASSERT_GT(taken, 0u);
    ASSERT_LE(taken, rest.size());
    rest = rest.subspan(taken);
    if (!rest.empty()) {
      ASSERT_FALSE(actor.events.empty());
      EXPECT_TRUE(actor.events.back().starts_with("hook:"))
          << "stopped after " << actor.events.back() << " with " << rest.size() << " bytes left";
    }
  }
  EXPECT_EQ(actor.events, parse_byte_by_byte(bytes));
}

TEST(VtParserChunking, ParseToDcsHookStopsRightAfterEachHeader) {
  expect_stops_after_each_header(kSamples);
  expect_stops_after_each_header(
      "\x1bP1000pabc\x1b\\\x1b[1mx\x90q#0\x9c\xc2\x90+q\x9c"
      "end");
  std::mt19937 rng(5);
  const std::string alphabet = "\x1bP[q;1000p$+\\\x90\xc2\x9cxyz\x1b[31m\x18";
  for (int round = 0; round < 100; ++round) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += alphabet[rng() % alphabet.size()];
    expect_stops_after_each_header(bytes);
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace escape_parser
