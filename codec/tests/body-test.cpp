// Frame bodies: the compression threshold and choice, zstd frames checked
// against the zstd program, and bodies that would expand without bound.

#include "codec/body/body.h"

#include <gtest/gtest.h>

#include <zstd.h>

#include <fmt/format.h>

#include <fstream>
#include <random>

#include "codec/pdu/pdu.h"
#include "codec/tests/wire-test-support.h"
#include "test-support/capture-logger.h"
#include "test-support/command-output.h"
#include "test-support/log-level.h"
#include "test-support/temp-dir.h"

namespace codec {
namespace {

using test_support::shell_quote;

// A WriteToPane whose plain body is `size` bytes: pane 1, a one-byte count, data.
WriteToPane body_of_size(std::size_t size, std::uint8_t fill) {
  // `size - 2` leaves room for the pane and the count, so size 33 gives 31 data bytes. The size
  // must be at least 2, or the subtraction wraps, and at most 129, since a count of 128 takes two
  // bytes.
  return WriteToPane{1, std::vector<std::uint8_t>(size - 2, fill)};
}

std::vector<std::string> compress_lines() {
  std::vector<std::string> lines;
  for (const auto& record : test_support::CaptureLogger::instance().records_for("codec")) {
    lines.push_back(record.message);
  }
  return lines;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Body, ThirtyTwoBytesStayPlainAndThirtyThreeAreTriedCompressed) {
  test_support::LogLevelGuard debug(logging::Level::Debug);
  test_support::CaptureLogger::instance().clear();
  auto plain = serialize(body_of_size(32, 'a'));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->is_compressed);
  EXPECT_EQ(plain->bytes.size(), 32u);
  EXPECT_TRUE(compress_lines().empty());

  auto tried = serialize(body_of_size(33, 'a'));
  ASSERT_TRUE(tried);
  // Only the attempt is checked: the single log line ends in the plain length, 33, and the test
  // leaves open which form was chosen.
  ASSERT_EQ(compress_lines().size(), 1u);
  EXPECT_TRUE(compress_lines()[0].starts_with("serialized+compress len ")) << compress_lines()[0];
  EXPECT_TRUE(compress_lines()[0].ends_with(" vs 33")) << compress_lines()[0];
}

TEST(Body, ABodyThatDoesNotShrinkGoesPlain) {
  // A fixed seed gives the same 200 bytes on each run. Noise leaves zstd nothing to shorten, and
  // its frame header only adds to the length.
  std::mt19937 random(7);
  WriteToPane noise{1, {}};
  for (int i = 0; i < 200; ++i) noise.data.push_back(static_cast<std::uint8_t>(random()));
  auto body = serialize(noise);
  ASSERT_TRUE(body);
  EXPECT_FALSE(body->is_compressed);
  EXPECT_EQ(body->bytes, testing::encode_bytes(noise));

  // Equal lengths keep the plain form too.
  auto equal = choose_body({1, 2, 3}, {4, 5, 6});
  EXPECT_FALSE(equal.is_compressed);
  EXPECT_EQ(equal.bytes, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(Body, CompressedBodiesAreZstdFramesBothWays) {
  test_support::TempDir dir;
  SetPalette palette{3, term::ColorPalette{}};
  auto body = serialize(palette);
  ASSERT_TRUE(body);
  ASSERT_TRUE(body->is_compressed);
  // 4243 is the plain length: one byte for pane 3 and 4242 for the palette.
  EXPECT_LT(body->bytes.size(), 4243u);
  const std::vector<std::uint8_t> plain_bytes = testing::encode_bytes(palette);
  const std::string plain = dir.file("plain", std::string(plain_bytes.begin(), plain_bytes.end()));
  const std::string ours = dir.file("ours.zst", std::string(body->bytes.begin(), body->bytes.end()));

  auto decompressed = test_support::command_output("zstd -q -d -c " + shell_quote(ours));
  ASSERT_TRUE(decompressed) << "zstd could not read our frame";
  EXPECT_EQ(*decompressed, read_file(plain));

  // The other direction: level 19 makes a frame that our encoder did not write, and the decoder
  // has to accept it. `-f` lets the program replace an existing output file.
  ASSERT_TRUE(test_support::command_output("zstd -q -19 -f -o " + shell_quote(plain + ".zst") + " " +
                                           shell_quote(plain)));
  const std::string theirs = read_file(plain + ".zst");
  auto decoded = deserialize<SetPalette>(
      std::span(reinterpret_cast<const std::uint8_t*>(theirs.data()), theirs.size()), true);
  ASSERT_TRUE(decoded) << decoded.error().to_string();
  EXPECT_EQ(*decoded, palette);
}

// A zstd frame written by a stream, fed piece by piece.
class StreamedFrame {
 public:
  // Parameters stay with the context and must be set before the first `feed` starts the frame. A
  // `window_log` of 0 leaves the window that the level brings; 27 asks for 2^27 bytes, 128 MiB.
  StreamedFrame(int level, int window_log = 0) {
    ZSTD_CCtx_setParameter(context_, ZSTD_c_compressionLevel, level);
    if (window_log != 0) ZSTD_CCtx_setParameter(context_, ZSTD_c_windowLog, window_log);
  }
  // The context is an owned raw pointer, so a copy would free it twice.
  StreamedFrame(const StreamedFrame&) = delete;
  StreamedFrame& operator=(const StreamedFrame&) = delete;
  ~StreamedFrame() { ZSTD_freeCCtx(context_); }

  void feed(std::span<const std::uint8_t> bytes) { run(bytes, ZSTD_e_continue); }
  // Ends the frame and gives its bytes away, so it is called once, after the last `feed`.
  std::vector<std::uint8_t> finish() {
    run({}, ZSTD_e_end);
    return std::move(out_);
  }

 private:
  void run(std::span<const std::uint8_t> bytes, ZSTD_EndDirective end) {
    ZSTD_inBuffer in{bytes.data(), bytes.size(), 0};
    for (;;) {
      ZSTD_outBuffer o{staging_.data(), staging_.size(), 0};
      const std::size_t left = ZSTD_compressStream2(context_, &o, &in, end);
      out_.insert(out_.end(), staging_.begin(), staging_.begin() + o.pos);
      // The two directives end differently. While feeding, it is enough that all input was taken,
      // though zstd may still hold some of it back. When ending, the returned count of bytes left
      // to flush must reach 0, or the frame would be cut short.
      if (end == ZSTD_e_end ? left == 0 : in.pos == in.size) return;
    }
  }

  ZSTD_CCtx* context_ = ZSTD_createCCtx();
  std::vector<std::uint8_t> staging_ = std::vector<std::uint8_t>(ZSTD_CStreamOutSize());
  std::vector<std::uint8_t> out_;
};

// The frame a zstd stream at our level writes for `plain` fed in pieces of
// `piece` bytes.
std::vector<std::uint8_t> streamed_frame(std::span<const std::uint8_t> plain, std::size_t piece) {
  StreamedFrame frame(kCompressionLevel);
  for (std::size_t at = 0; at < plain.size(); at += piece) {
    frame.feed(plain.subspan(at, std::min(piece, plain.size() - at)));
  }
  return frame.finish();
}

TEST(Body, ABodyIsTheFrameAStreamWritesAndLeavesNoStateForTheNext) {
  // Text over several of zstd's 128 KiB blocks, so that block edges matter.
  WriteToPane text{1, {}};
  // 300,000 bytes reach into a third block, as two hold 262,144.
  for (int line = 0; text.data.size() < 300'000; ++line) {
    const std::string row = fmt::format("line {} of the scrollback, {}\r\n", line, line * 7919 % 1000);
    text.data.insert(text.data.end(), row.begin(), row.end());
  }
  const std::vector<std::uint8_t> plain = testing::encode_bytes(text);
  auto first = serialize(text);
  ASSERT_TRUE(first && first->is_compressed);
  // Pieces of 997 bytes never line up with the block edges in this text, yet the frame must match
  // `serialize` byte for byte.
  EXPECT_EQ(first->bytes, streamed_frame(plain, 997));
  // A stream does not know its total when it writes the frame header, so the frame declares no
  // content size and a reader cannot size its buffer from it.
  EXPECT_EQ(ZSTD_getFrameContentSize(first->bytes.data(), first->bytes.size()),
            ZSTD_CONTENTSIZE_UNKNOWN);

  // Another body on the same thread in between changes nothing.
  ASSERT_TRUE(serialize(SetPalette{3, term::ColorPalette{}}));
  auto again = serialize(text);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->bytes, first->bytes);

  // Two bodies read side by side on one thread.
  auto palette = serialize(SetPalette{3, term::ColorPalette{}});
  ASSERT_TRUE(palette && palette->is_compressed);
  // The outer source is opened first and read last, with a whole other body decoded in between. A
  // decompression state shared by both would break one of them.
  auto outer = DecompressingSource::create(first->bytes);
  ASSERT_TRUE(outer);
  PayloadReader outer_reader(**outer);
  auto inner = deserialize<SetPalette>(palette->bytes, true);
  ASSERT_TRUE(inner) << inner.error().to_string();
  auto read = decode_value<WriteToPane>(outer_reader);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, text);
}

// A zstd frame of the WriteToPane header and `zeros` zero bytes, made in
// pieces so that the test holds no large buffer either.
std::vector<std::uint8_t> compressed_zeros(std::uint64_t declared, std::uint64_t zeros) {
  // The header holds pane 1 and the claimed count of data bytes, written before any zero is sent.
  // Each call below claims just what it sends.
  PayloadWriter header;
  header.write_u64(1);
  header.write_u64(declared);
  StreamedFrame frame(1, 27);
  const std::vector<std::uint8_t> chunk(1 << 20, 0);
  frame.feed(header.bytes());
  // One 1 MiB chunk is fed again and again, and `first` trims it in the last round.
  for (std::uint64_t sent = 0; sent < zeros; sent += chunk.size()) {
    frame.feed(std::span(chunk).first(std::min<std::uint64_t>(chunk.size(), zeros - sent)));
  }
  return frame.finish();
}

TEST(Body, ABodyThatWouldExpandBeyondOneGibibyteFailsAtOnce) {
  // 1 GiB plus 64 MiB, or 1,140,850,688 bytes, against a limit of 2^30.
  const std::uint64_t past = (std::uint64_t{1} << 30) + (64 << 20);
  const std::vector<std::uint8_t> bomb = compressed_zeros(past, past);
  EXPECT_LT(bomb.size(), 64u * 1024);
  auto decoded = deserialize<WriteToPane>(bomb, true);
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.error().to_string(), "decompressed body exceeds the limit of 1073741824 bytes");
}

// A reader's own limit (a server's for requests) bounds the decompressed
// body and what its values take in memory; a body within it decodes.
TEST(Body, AReaderGivenASmallerLimitRefusesWhatGoesPastIt) {
  constexpr std::uint64_t kLimit = 1 << 20;
  // The header adds 4 bytes to each: one for the pane and three for a count of this size. So
  // `past` comes to 1,048,581 bytes, 5 over the limit, and `within` to 1,048,564, 12 under it.
  const std::vector<std::uint8_t> past = compressed_zeros(kLimit + 1, kLimit + 1);
  const std::vector<std::uint8_t> within = compressed_zeros(kLimit - 16, kLimit - 16);
  // Two bytes a range on the wire, sixteen in memory.
  GetLines ranges{1, std::vector<mux::RowRange>(kLimit / 8, mux::RowRange{0, 0})};
  // 131,072 ranges take about 256 KiB on the wire, inside the limit, but 2 MiB in memory, twice
  // the limit. The refusal therefore has to come from counting decoded values, not body bytes.
  auto plain_ranges = serialize(ranges);
  ASSERT_TRUE(plain_ranges);
  // Results of different records are reduced to a size so that one table can hold them. A null
  // `error` means that decoding must succeed.
  struct Case {
    const char* label;
    errors::Result<std::size_t> decoded;
    const char* error;
  };
  auto size_of_write = [](errors::Result<WriteToPane> write) -> errors::Result<std::size_t> {
    if (!write) return std::unexpected(std::move(write.error()));
    return write->data.size();
  };
  auto size_of_lines = [](errors::Result<GetLines> lines) -> errors::Result<std::size_t> {
    if (!lines) return std::unexpected(std::move(lines.error()));
    return lines->lines.size();
  };
  const Case cases[] = {
      {"decompressed past the limit", size_of_write(deserialize<WriteToPane>(past, true, kLimit)),
       "decompressed body exceeds the limit of 1048576 bytes"},
      {"decompressed within the limit",
       size_of_write(deserialize<WriteToPane>(within, true, kLimit)), nullptr},
      {"values past the limit in memory",
       size_of_lines(
           deserialize<GetLines>(plain_ranges->bytes, plain_ranges->is_compressed, kLimit)),
       "decoded values exceed the limit of 1048576 bytes in memory"},
      {"the same values under the default limit",
       size_of_lines(deserialize<GetLines>(plain_ranges->bytes, plain_ranges->is_compressed)),
       nullptr},
  };
  for (const Case& c : cases) {
    if (c.error) {
      ASSERT_FALSE(c.decoded) << c.label;
      EXPECT_EQ(c.decoded.error().to_string(), c.error) << c.label;
    } else {
      EXPECT_TRUE(c.decoded) << c.label << ": " << c.decoded.error().to_string();
    }
  }
}

TEST(Body, RecordsWithoutFieldsReadNothingWhateverTheBody) {
  // These bytes are no zstd frame but are marked as compressed, so the decode succeeds only if the
  // body is never opened.
  EXPECT_TRUE(deserialize<Ping>(testing::hex("DE AD BE EF"), true));
  EXPECT_TRUE(deserialize<Ping>({}, false));
  auto truncated = serialize(SetPalette{3, term::ColorPalette{}});
  ASSERT_TRUE(truncated && truncated->is_compressed);
  // Half a frame starts well and then runs out, which is reported in the same words as a plain
  // body that is too short.
  truncated->bytes.resize(truncated->bytes.size() / 2);
  auto cut = deserialize<SetPalette>(truncated->bytes, true);
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().to_string(), "failed to fill whole buffer");
}

}  // namespace
}  // namespace codec
