// The sixteen-byte text scan against a character-at-a-time walk with the
// machine's own decoder.

#include "escape-parser/vt/text-block.h"

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "escape-parser/vt/utf8.h"

namespace escape_parser {
namespace {

using Block = std::vector<std::uint8_t>;

// Whole characters of text from the start: ASCII 0x20 to 0x7F, and
// sequences the decoder completes at U+00A0 or above. Stops at anything
// else; a sequence still open at the end leaves the question open.
TextBlock reference_scan(const Block& b) {
  unsigned pos = 0;
  while (pos < b.size()) {
    const std::uint8_t lead = b[pos];
    if (lead < 0x80) {
      if (lead < 0x20) return pos | kTextStops;
      ++pos;
      continue;
    }
    Utf8Decoder decoder;
    unsigned next = pos;
    Utf8Decoder::Result result = Utf8Decoder::Result::Pending;
    while (result == Utf8Decoder::Result::Pending && next < b.size())
      result = decoder.feed(b[next++]);
    if (result == Utf8Decoder::Result::Pending) return pos;
    if (result != Utf8Decoder::Result::Complete || decoder.code_point() < 0xA0) {
      return pos | kTextStops;
    }
    pos = next;
  }
  return pos;
}

std::string show(const Block& b) {
  std::string out;
  char hex[4];
  for (std::uint8_t byte : b) {
    std::snprintf(hex, sizeof hex, "%02x ", byte);
    out += hex;
  }
  return out;
}

// The widths this machine scans, each with the length of its block.
struct Width {
  std::size_t bytes;
  TextBlock (*scan)(const std::uint8_t*);
};

std::vector<Width> widths() {
  std::vector<Width> out;
#if defined(__x86_64__)
  out.push_back({16, [](const std::uint8_t* p) { return scan_text_block(p); }});
  if (kWideTextBlocks)
    out.push_back({32, [](const std::uint8_t* p) { return scan_wide_text_block(p); }});
#endif
  return out;
}

void expect_same_as_reference(const Width& width, const Block& b) {
  const TextBlock expected = reference_scan(b);
  const TextBlock got = width.scan(b.data());
  ASSERT_EQ(text_length(got), text_length(expected)) << show(b);
  ASSERT_EQ(text_stops(got), text_stops(expected)) << show(b);
}

// Blocks of whole characters of one kind, cut at each phase.
std::vector<Block> backgrounds(std::size_t size) {
  const std::vector<std::string> texts = {
      std::string(16, 'a'),
      "\xe4\xb8\xad\xe6\x96\x87\xe3\x81\x82\xea\xb0\x80\xef\xbd\x81\xe4\xb8\x80",
      "\xf0\x9f\x98\x80\xf0\x9f\x99\x8f\xf3\xa0\x80\x81\xf4\x8f\xbf\xbf\xf0\x90\x80\x80",
      "\xc2\xa0\xc3\xa9\xdf\xbf\xd0\x96 \xc2\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80"};
  std::vector<Block> out;
  for (const std::string& text : texts) {
    for (std::size_t phase = 0; phase < 4; ++phase) {
      std::string cycled = text.substr(phase);
      while (cycled.size() < size) cycled += text;
      out.emplace_back(cycled.begin(), cycled.begin() + static_cast<std::ptrdiff_t>(size));
    }
  }
  return out;
}

#if defined(__x86_64__)
TEST(TextBlock, TheWideScanIsChosenExactlyWhenTheProcessorHasAvx2) {
  __builtin_cpu_init();
  EXPECT_EQ(kWideTextBlocks, __builtin_cpu_supports("avx2") != 0);
}
#endif

TEST(TextBlock, EveryByteValueAtEveryOffset) {
  for (const Width& width : widths()) {
    for (const Block& background : backgrounds(width.bytes)) {
      expect_same_as_reference(width, background);
      for (std::size_t at = 0; at < width.bytes; ++at) {
        for (unsigned value = 0; value < 256; ++value) {
          Block b = background;
          b[at] = static_cast<std::uint8_t>(value);
          expect_same_as_reference(width, b);
          if (::testing::Test::HasFatalFailure()) return;
        }
      }
    }
  }
}

TEST(TextBlock, EveryPairOfBytesAroundCharacters) {
  // A lead and the byte after it decide most faults: all pairs, at the
  // start, the middle, where the halves of a wide block meet, and the end.
  for (const Width& width : widths()) {
    const std::size_t n = width.bytes;
    for (std::size_t at : {std::size_t{0}, std::size_t{6}, std::size_t{14}, std::size_t{15},
                           std::size_t{16}, n - 3, n - 2}) {
      if (at + 1 >= n) continue;
      for (unsigned first = 0x80; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
          for (std::uint8_t fill : {std::uint8_t{'x'}, std::uint8_t{0x80}, std::uint8_t{0xBF}}) {
            Block b(n, 'x');
            b[at] = static_cast<std::uint8_t>(first);
            b[at + 1] = static_cast<std::uint8_t>(second);
            for (std::size_t i = at + 2; i < n && i < at + 4; ++i) b[i] = fill;
            expect_same_as_reference(width, b);
            if (::testing::Test::HasFatalFailure()) return;
          }
        }
      }
    }
  }
}

TEST(TextBlock, RandomBlocksOfLeadsContinuationsAndControls) {
  const std::vector<std::uint8_t> alphabet = {0x00, 0x0A, 0x0D, 0x1B, 0x1F, 0x20, 0x41, 0x7E, 0x7F,
                                              0x80, 0x85, 0x8F, 0x90, 0x9B, 0x9F, 0xA0, 0xBF, 0xC0,
                                              0xC1, 0xC2, 0xC3, 0xDF, 0xE0, 0xE1, 0xE4, 0xEC, 0xED,
                                              0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xF8, 0xFF};
  std::mt19937 rng(16);
  const std::vector<Width> all = widths();
  if (all.empty()) GTEST_SKIP() << "no block scan on this machine";
  for (int round = 0; round < 300000; ++round) {
    const Width& width = all[static_cast<std::size_t>(round) % all.size()];
    Block b(width.bytes);
    // Mostly well-formed characters with a fault here and there, so that
    // scans reach far into the block.
    std::size_t pos = 0;
    while (pos < b.size()) {
      if (rng() % 8 == 0) {
        b[pos++] = alphabet[rng() % alphabet.size()];
        continue;
      }
      const char32_t c = static_cast<char32_t>(
          std::array<std::uint32_t, 5>{0x20, 0xA0, 0x800, 0xE000, 0x10000}[rng() % 5] +
          rng() % 0x800);
      std::array<std::uint8_t, 4> seq{};
      std::size_t n;
      if (c < 0x80) {
        seq[0] = static_cast<std::uint8_t>(c);
        n = 1;
      } else if (c < 0x800) {
        seq = {static_cast<std::uint8_t>(0xC0 | c >> 6),
               static_cast<std::uint8_t>(0x80 | (c & 0x3F))};
        n = 2;
      } else if (c < 0x10000) {
        seq = {static_cast<std::uint8_t>(0xE0 | c >> 12),
               static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F)),
               static_cast<std::uint8_t>(0x80 | (c & 0x3F))};
        n = 3;
      } else {
        seq = {static_cast<std::uint8_t>(0xF0 | c >> 18),
               static_cast<std::uint8_t>(0x80 | (c >> 12 & 0x3F)),
               static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F)),
               static_cast<std::uint8_t>(0x80 | (c & 0x3F))};
        n = 4;
      }
      for (std::size_t i = 0; i < n && pos < b.size(); ++i) b[pos++] = seq[i];
    }
    expect_same_as_reference(width, b);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace escape_parser
