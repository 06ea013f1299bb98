// Frames over a real unix socket pair, written by a peer one byte per
// system call, read back through the frame readers.

#include "codec/frame/frame.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include "codec/stream/buffered-stream.h"
#include "codec/stream/fd-stream.h"
#include "codec/tests/wire-test-support.h"
#include "executor/schedule/block-on.h"

namespace codec {
namespace {

using testing::hex;
using testing::OneByteStream;
using testing::SocketPair;
using testing::TricklingPeer;

errors::Result<RawFrame> read_trickled(const std::vector<std::uint8_t>& bytes,
                                       std::optional<std::uint64_t> limit = std::nullopt,
                                       std::uint64_t max_body = kMaxBodyLength) {
  SocketPair pair;
  TricklingPeer peer(pair.theirs, bytes, true);
  FdStream stream(pair.ours);
  return executor::block_on(decode_raw_async(stream, limit, max_body));
}

std::vector<std::uint8_t> compressed_frame_bytes() {
  std::vector<std::uint8_t> frame = hex("E6 80 80 80 80 80 80 80 80 01 05 19");
  for (int i = 0; i < 100; ++i) frame.push_back(static_cast<std::uint8_t>(i * 7));
  return frame;
}

TEST(Frame, FramesTrickledOneByteAtATimeReadBackExactly) {
  struct Case {
    std::string label;
    std::vector<std::uint8_t> bytes;
    RawFrame expected;
  };
  const std::vector<std::uint8_t> compressed = compressed_frame_bytes();
  const std::vector<std::uint8_t> hundred(compressed.begin() + 12, compressed.end());
  const std::vector<Case> cases{
      {"Ping, serial 1", hex("02 01 01"), RawFrame{1, 1, {}, false}},
      {"KillPane 7, serial 300", hex("04 AC 02 23 07"), RawFrame{35, 300, {7}, false}},
      {"compressed, serial 5", compressed, RawFrame{25, 5, hundred, true}},
  };
  for (const Case& c : cases) {
    auto frame = read_trickled(c.bytes);
    ASSERT_TRUE(frame) << c.label << ": " << frame.error().to_string();
    EXPECT_EQ(*frame, c.expected) << c.label;
    EXPECT_EQ(encode_raw_as_vec(c.expected.ident, c.expected.serial, c.expected.body,
                                c.expected.is_compressed),
              c.bytes)
        << c.label;
  }
}

TEST(Frame, TheReaderTakesNoByteOfTheNextFrame) {
  std::vector<std::uint8_t> two = hex("04 AC 02 23 07 02 01 01");
  testing::MemoryStream memory(two);
  OneByteStream stream(memory);
  auto first = executor::block_on(decode_raw_async(stream, std::nullopt));
  ASSERT_TRUE(first);
  EXPECT_EQ(memory.consumed(), 5u);
  auto second = executor::block_on(decode_raw_async(stream, std::nullopt));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->ident, 1u);
}

TEST(Frame, LengthsThatCannotBeRightFailWithCorruptResponse) {
  struct Case {
    std::string label;
    std::vector<std::uint8_t> bytes;
    std::optional<std::uint64_t> limit;
    std::string text;
  };
  const std::vector<Case> cases{
      {"length below the header", hex("01 01 01"), std::nullopt,
       "Corrupt Response: decode_raw_async: sizes don't make sense: len:1 serial:1 (enc=1) "
       "ident:1 (enc=1)"},
      {"serial above the limit", hex("02 06 01"), 5,
       "Corrupt Response: decode_raw_async: serial 6 is implausibly large (bigger than 5)"},
      // 2^62 bytes declared: refused before any buffer is made.
      {"body of 2^62 bytes", hex("80 80 80 80 80 80 80 80 40 01 01"), std::nullopt,
       "Corrupt Response: decode_raw_async: body length 4611686018427387902 exceeds the limit of "
       "1073741824"},
  };
  for (const Case& c : cases) {
    auto frame = read_trickled(c.bytes, c.limit);
    ASSERT_FALSE(frame) << c.label;
    EXPECT_EQ(frame.error().to_string(), c.text) << c.label;
    EXPECT_EQ(frame.error().kind(), errors::ErrorKind::Other) << c.label;
  }
  // A reader's own body limit, as a server has for requests.
  const auto ten = hex("0C 01 09 00 00 00 00 00 00 00 00 00 00");
  auto beyond = read_trickled(ten, std::nullopt, 9);
  ASSERT_FALSE(beyond);
  EXPECT_EQ(beyond.error().to_string(),
            "Corrupt Response: decode_raw_async: body length 10 exceeds the limit of 9");
  EXPECT_TRUE(read_trickled(ten, std::nullopt, 10));
  for (std::optional<std::uint64_t> passes : {std::optional<std::uint64_t>(5),
                                             std::optional<std::uint64_t>(0),
                                             std::optional<std::uint64_t>()}) {
    EXPECT_TRUE(read_trickled(hex("02 05 01"), passes)) << passes.value_or(999);
  }
}

TEST(Frame, APeerThatClosesMidFrameGivesTheEndOfStreamChain) {
  struct Case {
    std::string label;
    std::vector<std::uint8_t> bytes;
    std::string text;
  };
  const std::vector<Case> cases{
      {"before the first byte", {},
       "decode_raw_async failed to read PDU length: EOF while reading leb128 encoded value"},
      {"inside the serial", hex("04 AC"),
       "decode_raw_async failed to read PDU serial: EOF while reading leb128 encoded value"},
      {"before the ident", hex("04 AC 02"),
       "decode_raw_async failed to read PDU ident: EOF while reading leb128 encoded value"},
      {"inside the body", hex("05 AC 02 23 07"),
       "decode_raw_async failed to read 2 bytes of data for PDU of length 5 with serial=300 "
       "ident=35: failed to fill whole buffer"},
  };
  for (const Case& c : cases) {
    auto frame = read_trickled(c.bytes);
    ASSERT_FALSE(frame) << c.label;
    EXPECT_EQ(frame.error().to_string(), c.text) << c.label;
    EXPECT_EQ(frame.error().kind(), errors::ErrorKind::UnexpectedEof) << c.label;
  }
}

TEST(Frame, HeaderIntegersAcceptSixtyFourBitsAndDrainAnOverflow) {
  struct Case {
    std::string label;
    std::string bytes;
    errors::Result<std::uint64_t> expected;
    std::size_t consumed;
  };
  const std::vector<Case> cases{
      {"bit 63", "80 80 80 80 80 80 80 80 80 01", std::uint64_t{1} << 63, 10},
      {"longer than needed", "81 00", 1, 2},
      {"tenth byte 02", "80 80 80 80 80 80 80 80 80 02 55", errors::fail("leb128 is too large"), 10},
      {"tenth byte 80 drains", "80 80 80 80 80 80 80 80 80 80 81 05 55",
       errors::fail("leb128 is too large"), 12},
  };
  for (const Case& c : cases) {
    testing::MemoryStream stream(hex(c.bytes));
    auto value = executor::block_on(read_u64_leb128_async(stream));
    EXPECT_EQ(value, c.expected) << c.label;
    EXPECT_EQ(stream.consumed(), c.consumed) << c.label;
  }
  EXPECT_EQ(encoded_length(0), 1u);
  EXPECT_EQ(encoded_length(127), 1u);
  EXPECT_EQ(encoded_length(128), 2u);
  EXPECT_EQ(encoded_length(16383), 2u);
  EXPECT_EQ(encoded_length(16384), 3u);
  EXPECT_EQ(encoded_length(std::uint64_t{1} << 63), 10u);
  EXPECT_EQ(encoded_length(~std::uint64_t{0}), 10u);
}

TEST(Frame, AWriteOfNothingIsAWriteZeroError) {
  struct Stuck final : AsyncStream {
    executor::Task<errors::Result<std::size_t>> read_some(std::span<std::uint8_t>) override {
      co_return 0;
    }
    executor::Task<errors::Result<std::size_t>> write_some(std::span<const std::uint8_t>) override {
      co_return 0;
    }
  } stuck;
  auto written = executor::block_on(encode_raw_async(1, 1, {}, false, stuck));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().to_string(), "writing pdu data buffer: failed to write whole buffer");
  EXPECT_EQ(written.error().kind(), errors::ErrorKind::WriteZero);
}

TEST(Frame, TheBufferedAdapterKeepsWhatItReadAheadForTheNextFrame) {
  SocketPair pair;
  const std::vector<std::uint8_t> two = hex("04 AC 02 23 07 02 01 01");
  ASSERT_EQ(::write(pair.theirs, two.data(), two.size()), static_cast<ssize_t>(two.size()));
  FdStream socket(pair.ours);
  BufferedStream buffered(socket);
  auto first = executor::block_on(decode_raw_async(buffered, std::nullopt));
  ASSERT_TRUE(first);
  EXPECT_EQ(buffered.buffered_read(), 3u);
  auto second = executor::block_on(decode_raw_async(buffered, std::nullopt));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->serial, 1u);
}

TEST(Frame, TheBlockingReaderSpeaksItsOwnTextsAndClosesTheStream) {
  struct Case {
    std::string label;
    std::vector<std::uint8_t> bytes;
    std::string text;
    errors::ErrorKind kind;
  };
  const std::vector<Case> cases{
      {"empty", {}, "reading PDU length: reading leb128: failed to fill whole buffer",
       errors::ErrorKind::UnexpectedEof},
      {"overflow", hex("80 80 80 80 80 80 80 80 80 7F"),
       "reading PDU length: reading leb128: The number being read is larger than can be "
       "represented",
       errors::ErrorKind::Other},
      {"sizes", hex("01 01 01"),
       "sizes don't make sense: len:1 serial:1 (enc=1) ident:1 (enc=1)", errors::ErrorKind::Other},
      {"body", hex("05 AC 02 23 07"),
       "reading 2 bytes of data for PDU of length 5 with serial=300 ident=35: failed to fill "
       "whole buffer",
       errors::ErrorKind::UnexpectedEof},
  };
  for (const Case& c : cases) {
    SocketPair pair;
    ASSERT_EQ(::write(pair.theirs, c.bytes.data(), c.bytes.size()),
              static_cast<ssize_t>(c.bytes.size()));
    pair.close_theirs();
    const int fd = pair.ours;
    pair.ours = -1;  // decode_raw takes it over
    auto frame = decode_raw(pty::FileDescriptor::adopt(fd));
    ASSERT_FALSE(frame) << c.label;
    EXPECT_EQ(frame.error().to_string(), c.text) << c.label;
    EXPECT_EQ(frame.error().kind(), c.kind) << c.label;
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << c.label << ": the stream is still open";
  }
  SocketPair pair;
  auto ping = hex("02 01 01");
  ASSERT_EQ(::write(pair.theirs, ping.data(), ping.size()), 3);
  const int fd = pair.ours;
  pair.ours = -1;
  auto frame = decode_raw(pty::FileDescriptor::adopt(fd));
  ASSERT_TRUE(frame);
  EXPECT_EQ(*frame, (RawFrame{1, 1, {}, false}));
}

}  // namespace
}  // namespace codec
