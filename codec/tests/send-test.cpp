// Sending a unit: the frame on the stream, the debug line and the two
// per-kind histograms, and what a failure leaves behind.

#include <gtest/gtest.h>

#include "codec/pdu/pdu.h"
#include "codec/tests/wire-test-support.h"
#include "executor/schedule/block-on.h"
#include "metrics/capturing-recorder.h"
#include "test-support/capture-logger.h"
#include "test-support/log-level.h"

namespace codec {
namespace {

const metrics::MetricKey kPingSize{"pdu.size", {{"pdu", "Ping"}}};
const metrics::MetricKey kPingRate{"pdu.size.rate", {{"pdu", "Ping"}}};

std::vector<std::string> codec_lines() {
  std::vector<std::string> lines;
  for (const auto& record : test_support::CaptureLogger::instance().records_for("codec")) {
    lines.push_back(record.message);
  }
  return lines;
}

TEST(Send, APingIsThreeBytesLoggedAndCountedUnderItsName) {
  test_support::CaptureLogger::instance().clear();
  test_support::LogLevelGuard debug(logging::Level::Debug);
  auto recorder = std::make_shared<metrics::CapturingRecorder>();
  metrics::ScopedRecorder scope(recorder);

  testing::MemoryStream stream;
  auto sent = executor::block_on(Pdu(Ping{}).encode_async(stream, 1));
  ASSERT_TRUE(sent) << sent.error().to_string();
  EXPECT_EQ(testing::to_hex(stream.written()), "02 01 01");
  EXPECT_EQ(codec_lines(), std::vector<std::string>{"encode_async Ping size=3"});
  EXPECT_EQ(recorder->histogram_samples(kPingSize), std::vector<double>{3.0});
  EXPECT_EQ(recorder->histogram_samples(kPingRate), std::vector<double>{3.0});
  EXPECT_EQ(recorder->histogram_samples("pdu.encode.size"), std::vector<double>{3.0});
}

TEST(Send, WithoutARecorderNothingIsCounted) {
  metrics::ScopedRecorder none(nullptr);
  testing::MemoryStream stream;
  ASSERT_TRUE(executor::block_on(Pdu(Ping{}).encode_async(stream, 1)));
  EXPECT_EQ(testing::to_hex(stream.written()), "02 01 01");
}

TEST(Send, FailuresWriteLogAndCountNothing) {
  test_support::CaptureLogger::instance().clear();
  test_support::LogLevelGuard debug(logging::Level::Debug);
  auto recorder = std::make_shared<metrics::CapturingRecorder>();
  metrics::ScopedRecorder scope(recorder);

  testing::MemoryStream stream;
  auto invalid = executor::block_on(Pdu(Invalid{5}).encode_async(stream, 1));
  ASSERT_FALSE(invalid);
  EXPECT_EQ(invalid.error().to_string(), "attempted to serialize Pdu::Invalid");
  EXPECT_TRUE(stream.written().empty());

  testing::MemoryStream broken;
  broken.fail_writes();
  auto failed = executor::block_on(Pdu(Ping{}).encode_async(broken, 1));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().to_string(), "writing pdu data buffer: Broken pipe");
  EXPECT_EQ(failed.error().kind(), errors::ErrorKind::BrokenPipe);

  EXPECT_TRUE(recorder->histogram_samples(kPingSize).empty());
  EXPECT_TRUE(recorder->histogram_samples(kPingRate).empty());
  EXPECT_TRUE(codec_lines().empty());
}

TEST(Send, EncodeToWritesTheSameFrameOnADescriptor) {
  testing::SocketPair pair;
  ASSERT_TRUE(Pdu(KillPane{7}).encode_to(pair.ours, 300));
  std::uint8_t buffer[16];
  ASSERT_EQ(::read(pair.theirs, buffer, sizeof buffer), 5);
  EXPECT_EQ(testing::to_hex(std::span(buffer, 5)), "04 AC 02 23 07");
}

}  // namespace
}  // namespace codec
