/*
 * Compares inflate_runs with zlib's own decoder and checks that a long run of one pixel at the end
 * of the data is kept as a count instead of bytes. The helpers compress data with chosen zlib
 * settings, decode it the plain way for reference and build large runs cheaply. The tests then
 * cover long runs, random mixes with damage and limits, a huge run stopped at its limit, and
 * malformed streams with their exact error texts.
 */
#include "term/kitty/kitty-inflate.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace term::kitty {
namespace {

using Bytes = std::vector<std::uint8_t>;

// memLevel 1 makes blocks of 127 symbols, so that a run of a few hundred
// kilobytes already spans many blocks.
Bytes deflate(const Bytes& data, int level, int mem_level = 8) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, 15, mem_level, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound covers the worst case for these settings, so the single Z_FINISH call below can
  // complete the stream. It must follow deflateInit2, which fixes those settings.
  Bytes out(deflateBound(&stream, data.size()));
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(::deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The slow twin: zlib's own decoder, all of the output.
std::optional<Bytes> reference(const Bytes& compressed, std::size_t limit) {
  z_stream stream{};
  inflateInit(&stream);
  stream.next_in = const_cast<Bytef*>(compressed.data());
  stream.avail_in = static_cast<uInt>(compressed.size());
  Bytes out;
  std::uint8_t buffer[1 << 16];
  int status = Z_OK;
  // The loop ends on any status but Z_OK. Input that stops early makes zlib report that it can
  // make no progress, which becomes nullopt like any other failure.
  while (status == Z_OK) {
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    status = ::inflate(&stream, Z_NO_FLUSH);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
    // Checked after each 64 KiB piece, even when the stream has just ended, so output beyond the
    // limit never counts as success.
    if (out.size() > limit) status = Z_MEM_ERROR;
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

// Needs a pixel of four bytes unless fewer are asked for. Lengths that are not a multiple of four
// cut the last pixel short.
Bytes run_of(std::size_t bytes, const Bytes& pixel) {
  Bytes out(bytes);
  for (std::size_t i = 0; i < std::min<std::size_t>(bytes, 4); ++i) out[i] = pixel[i];
  // Doubling copies keep a sanitized build quick.
  for (std::size_t done = 4; done < bytes; done *= 2) {
    // The filled part is always a multiple of four bytes long, so each copy continues the pattern
    // in step. For 10 bytes, 4 are set by hand, then 4 and finally 2 are copied.
    std::copy_n(out.begin(), std::min(done, bytes - done), out.begin() + done);
  }
  return out;
}

TEST(KittyInflateRuns, RepeatedBlocksOfARunAreCountedNotDecoded) {
  struct Case {
    const char* name;
    Bytes pixel;
    int level;
  };
  const Case cases[] = {
      {"one_byte_pixel", {0, 0, 0, 0}, 9},
      {"one_byte_pixel_fast_level", {255, 255, 255, 255}, 1},
      {"four_byte_pixel", {1, 2, 3, 4}, 9},
      {"two_byte_pixel", {7, 9, 7, 9}, 6},
  };
  for (const Case& c : cases) {
    // 1000 bytes are 250 whole pixels, so the run starts on a pixel boundary. That is why exactly
    // 1000 bytes are expected to remain outside it.
    Bytes data(1000, 3);
    const Bytes run = run_of(1'000'000, c.pixel);
    data.insert(data.end(), run.begin(), run.end());
    auto inflated = inflate_runs(deflate(data, c.level, 1), data.size());
    ASSERT_TRUE(inflated) << c.name << ": " << inflated.error().to_string();
    // This is what shows the shortcut at work: over 700,000 of the 1,000,000 run bytes must come
    // from repeated blocks. Correct output alone would also pass with plain decoding.
    EXPECT_GT(inflated->repeated_bytes, 700'000u) << c.name;
    EXPECT_EQ(inflated->bytes.size(), 1000u) << c.name;
    EXPECT_EQ(inflated->run_pixel, (cell::Pixel{c.pixel[0], c.pixel[1], c.pixel[2], c.pixel[3]}))
        << c.name;
    EXPECT_EQ(std::move(*inflated).whole(), data) << c.name;
  }
}

TEST(KittyInflateRuns, AgreesWithZlibOnRunsNoiseAndDamage) {
  // The fixed seed gives the same 40 rounds every time, so a round number in a failure message is
  // enough to reproduce it. Adding or reordering pick calls changes all later data.
  std::mt19937 random(81);
  const auto pick = [&](std::uint32_t below) { return random() % below; };
  for (int round = 0; round < 40; ++round) {
    Bytes data;
    for (std::uint32_t segment = 0, n = 1 + pick(5); segment < n; ++segment) {
      if (pick(3) == 0) {
        const std::size_t at = data.size();
        data.resize(at + pick(50'000));
        for (std::size_t i = at; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(random());
      } else {
        const std::uint8_t a = static_cast<std::uint8_t>(pick(4));
        const Bytes pixel = pick(2) ? Bytes{a, a, a, a} : Bytes{a, 1, 2, static_cast<std::uint8_t>(pick(256))};
        const Bytes run = run_of(pick(400'000), pixel);
        data.insert(data.end(), run.begin(), run.end());
      }
    }
    Bytes compressed = deflate(data, 1 + static_cast<int>(pick(9)), 1 + static_cast<int>(pick(9)));
    const bool damaged = round % 4 == 3;
    // Flips one bit in every fourth round, starting with round 3. The two header bytes are spared,
    // so the damage falls in the compressed blocks or the checksum.
    if (damaged) compressed[2 + pick(static_cast<std::uint32_t>(compressed.size() - 2))] ^= 1 << pick(8);
    // Rounds 4, 9, 14 and so on allow only half of the data, while the others leave 10 bytes to
    // spare. Round 19 is both damaged and limited.
    const std::size_t limit = round % 5 == 4 ? data.size() / 2 : data.size() + 10;
    const auto expected = reference(compressed, limit);
    auto inflated = inflate_runs(compressed, limit);
    const std::string what = "round " + std::to_string(round) + " of " +
                             std::to_string(data.size()) + " bytes";
    // Only success or failure has to agree with the reference here; the error text is not
    // compared.
    ASSERT_EQ(inflated.has_value(), expected.has_value())
        << what << (inflated ? "" : ": " + inflated.error().to_string());
    if (expected) {
      EXPECT_EQ(std::move(*inflated).whole(), *expected) << what;
    }
  }
}

TEST(KittyInflateRuns, ABombStopsAtTheLimitAndItsChecksumIsKept) {
  Bytes compressed = deflate(Bytes(20'000'000, 0), 9);
  auto over = inflate_runs(compressed, 19'999'999);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().to_string(), "inflated data exceeds 19999999 bytes");

  auto whole = inflate_runs(compressed, 20'000'000);
  ASSERT_TRUE(whole) << whole.error().to_string();
  EXPECT_EQ(whole->size(), 20'000'000u);
  // The whole output is one run, so no byte is stored separately even though size() reports
  // 20,000,000.
  EXPECT_TRUE(whole->bytes.empty());

  // The last byte belongs to the checksum that ends a zlib stream. Skipping over repeated blocks
  // must therefore still account for their bytes in the checksum, or this change would go
  // unnoticed.
  compressed.back() ^= 1;
  auto damaged = inflate_runs(compressed, 20'000'000);
  ASSERT_FALSE(damaged);
  EXPECT_EQ(damaged.error().to_string(), "incorrect data check");
}

TEST(KittyInflateRuns, BrokenHeadersAndEndsAreNamedAsZlibNamesThem) {
  const Bytes good = deflate(Bytes(1000, 1), 6);
  Bytes short_trailer = good;
  // The trailer is four bytes, so all compressed data is still there and only half of the checksum
  // is lost.
  short_trailer.resize(good.size() - 2);
  struct Case {
    const char* name;
    Bytes data;
    const char* error;
  };
  // The two header bytes, read as one big-endian number, must divide by 31. 0x789d leaves 1 and
  // fails that check, while the other headers pass it and so reach the later checks. In the last
  // case 0x07 sets the final-block bit and the block type 3, which deflate reserves.
  const Case cases[] = {
      {"empty", {}, "unexpected end of stream"},
      {"bad_check", {0x78, 0x9d}, "incorrect header check"},
      {"not_deflate", {0x79, 0x18}, "unknown compression method"},
      {"window_too_large", {0x88, 0x1c}, "invalid window size"},
      {"preset_dictionary", {0x78, 0x20, 0, 0, 0, 1}, "corrupt deflate stream"},
      {"short_trailer", short_trailer, "unexpected end of stream"},
      {"reserved_block_type", {0x78, 0x9c, 0x07}, "invalid block type"},
  };
  for (const Case& c : cases) {
    auto inflated = inflate_runs(c.data, 100000);
    ASSERT_FALSE(inflated) << c.name;
    EXPECT_EQ(inflated.error().to_string(), c.error) << c.name;
  }
}

}  // namespace
}  // namespace term::kitty
