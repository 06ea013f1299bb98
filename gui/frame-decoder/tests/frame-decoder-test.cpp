// The frame decoder over real files: the frames and delays of still and
// animated files, the errors that stop it from starting, the caps that end
// a sequence early, and the pool: a stream whose frames nobody takes holds
// no thread, so one thread serves many images, and a pool that stops ends
// every stream it has not run.

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "gui/frame-decoder/start-decoding.h"
#include "gui/frame-decoder/tests/blob-storage-fixture.h"
#include "gui/frame-decoder/log-targets.h"
#include "test-support/capture-logger.h"
#include "test-support/images/image-writer.h"

namespace gui::frame_decoder {
namespace {

using namespace std::chrono_literals;
using testing::cell_fixture;
using testing::store;

constexpr auto kPatience = 20s;  // a frame arrives long before, even under load

// Every frame until the decoder ends.
std::vector<DecodedFrame> drain(FrameReceiver& receiver) {
  std::vector<DecodedFrame> frames;
  while (true) {
    // Anything but a frame leaves the loop. A Timeout also fails the expectation below, so a stuck
    // decoder costs one 20 s wait and does not hang the test. The frames returned keep their
    // leases and budget charges until the caller drops the vector.
    Received got = receiver.recv_timeout(kPatience);
    if (auto* frame = std::get_if<DecodedFrame>(&got)) {
      frames.push_back(*frame);
      continue;
    }
    EXPECT_TRUE(std::holds_alternative<Closed>(got)) << "the decoder neither sent a frame nor ended";
    return frames;
  }
}

std::array<std::uint8_t, 4> first_pixel(const DecodedFrame& frame) {
  auto bytes = frame.lease.get_data();
  EXPECT_TRUE(bytes.has_value());
  // The blob must hold exactly four bytes for each pixel: 24 for a 3x2 frame.
  EXPECT_EQ(bytes->size(), std::size_t{frame.width} * frame.height * 4);
  return {(*bytes)[0], (*bytes)[1], (*bytes)[2], (*bytes)[3]};
}

// What one fixture file must decode to. `delays` needs one entry per frame, as the test indexes it
// by frame number.
struct FileCase {
  const char* name;
  std::size_t frames;
  std::uint32_t width;
  std::uint32_t height;
  std::vector<std::chrono::milliseconds> delays;
};

// The tests that decode on the process's pool own it while they run.
class FileFrames : public ::testing::TestWithParam<FileCase> {
 protected:
  ProcessDecoderPool decoders_;
};
class FrameDecoder : public ::testing::Test {
 protected:
  ProcessDecoderPool decoders_;
};

TEST_P(FileFrames, EveryFrameArrivesInOrderWithItsDelay) {
  const FileCase& c = GetParam();
  // The lease is a temporary that dies with this statement. That is enough, because the whole file
  // is read before start_frame_decoder() returns.
  auto receiver = start_frame_decoder(store(cell_fixture(c.name)));
  ASSERT_TRUE(receiver) << receiver.error().to_string();
  const std::vector<DecodedFrame> frames = drain(*receiver);
  // Fatal on purpose: with more frames than expected, the loop would index past the end of
  // `c.delays`.
  ASSERT_EQ(frames.size(), c.frames);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].width, c.width);
    EXPECT_EQ(frames[i].height, c.height);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(frames[i].duration), c.delays[i])
        << "frame " << i;
  }
}

// Frame counts, sizes and delays as cell/tests/data/fixtures.tsv lists them.
INSTANTIATE_TEST_SUITE_P(
    Formats, FileFrames,
    ::testing::Values(FileCase{"still.png", 1, 5, 3, {kStillImageDelay}},
                      FileCase{"anim.gif", 3, 4, 4, {100ms, 200ms, 300ms}},
                      FileCase{"anim.apng", 3, 4, 4, {100ms, 200ms, 30ms}},
                      FileCase{"anim.webp", 2, 4, 3, {150ms, 250ms}},
                      FileCase{"photo.jpg", 1, 7, 5, {kStillImageDelay}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "still.png" becomes
      // "still_png".
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == '.') ch = '_';
      }
      return name;
    });

TEST_F(FrameDecoder, SolidFramesKeepTheirColours) {
  const auto gif = test_support::encode_solid_gif(3, 2, {{255, 0, 0}, {0, 0, 255}}, 0);
  auto receiver = start_frame_decoder(store(gif));
  ASSERT_TRUE(receiver) << receiver.error().to_string();
  const auto frames = drain(*receiver);
  ASSERT_EQ(frames.size(), 2u);
  // The GIF is written from three-part colours, so the fourth byte, alpha, must come out as 255.
  EXPECT_EQ(first_pixel(frames[0]), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(first_pixel(frames[1]), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
  EXPECT_EQ(frames[0].duration, 0ms) << "a zero delay is sent as zero";
}

// The format is detected before any stream exists, so this failure comes from the call itself and
// not through the receiver.
TEST_F(FrameDecoder, BytesOfNoKnownFormatStartNoDecoder) {
  auto receiver = start_frame_decoder(store(cell_fixture("not-an-image.bin")));
  ASSERT_FALSE(receiver);
  EXPECT_EQ(receiver.error().to_string(), "cannot determine image format");
}

TEST_F(FrameDecoder, ACorruptFirstFrameEndsTheStreamWithALoggedError) {
  auto& log = test_support::CaptureLogger::instance();
  // The logger is one shared instance; records left by earlier tests could otherwise satisfy the
  // search below.
  log.clear();
  std::vector<std::uint8_t> gif = test_support::encode_solid_gif(8, 8, {{1, 2, 3}}, 1);
  // The start of the file survives the cut, so the format is still recognised and the start
  // succeeds; the failure comes later, on the pool.
  gif.resize(gif.size() / 2 + 10);  // the image data stops half-way
  auto receiver = start_frame_decoder(store(gif));
  ASSERT_TRUE(receiver) << receiver.error().to_string();
  // Draining first waits for the stream to end, so the log is searched only after decoding is
  // over.
  EXPECT_TRUE(drain(*receiver).empty());
  bool logged = false;
  for (const auto& record : log.records_for(kFrameDecoderTarget)) {
    // "first frame result" is the context the producer adds only while it has sent no frame.
    if (record.message.starts_with("Error decoding image: first frame result")) logged = true;
  }
  EXPECT_TRUE(logged) << "no \"Error decoding image\" record naming the first frame";
}

TEST_F(FrameDecoder, AnAnimationPastTheFrameCapEndsAtTheCap) {
  const auto gif = test_support::encode_cycling_gif(2, 2, {{9, 9, 9}, {7, 7, 7}}, 40, 1);
  DecoderSetup setup;
  setup.caps.max_frames = 25;
  auto receiver = start_frame_decoder(store(gif), setup);
  ASSERT_TRUE(receiver) << receiver.error().to_string();
  // The file has 40 frames and the cap is 25: those within the cap are all delivered, and the
  // stream then closes as at a normal end.
  EXPECT_EQ(drain(*receiver).size(), 25u);
}

TEST_F(FrameDecoder, AnImageLargerThanTheCapsSendsNoFrame) {
  const auto png = test_support::encode_png(64, 2, std::vector<std::uint8_t>(64 * 2 * 4, 200));
  DecoderSetup setup;
  // Only the width breaks a cap, 64 against 32. Sizes are checked on the pool, so the start
  // succeeds and the stream closes without a frame.
  setup.caps.max_width = 32;
  auto receiver = start_frame_decoder(store(png), setup);
  ASSERT_TRUE(receiver) << receiver.error().to_string();
  EXPECT_TRUE(drain(*receiver).empty());
}

TEST_F(FrameDecoder, TheSharedBudgetEndsDecodingWhenFullAndRefillsAsFramesGo) {
  // Room for three 2x2 frames of 16 bytes.
  FrameBudget budget(48);
  DecoderSetup setup;
  setup.budget = &budget;
  const auto gif = test_support::encode_cycling_gif(2, 2, {{1, 1, 1}, {2, 2, 2}}, 10, 1);
  {
    auto receiver = start_frame_decoder(store(gif), setup);
    ASSERT_TRUE(receiver);
    const auto frames = drain(*receiver);
    EXPECT_EQ(frames.size(), 3u);
    // `frames` is still alive here and holds all three charges; leaving the block drops it
    // together with the receiver.
    EXPECT_EQ(budget.in_use(), 48u);
  }
  EXPECT_EQ(budget.in_use(), 0u) << "dropped frames give their bytes back";
}

// A producer that blocks its pool thread until released.
class BlockingProducer final : public FrameProducer {
 public:
  explicit BlockingProducer(std::latch& release) : release_(release) {}
  // Reports the end once released, so its stream closes without ever sending a frame. The latch is
  // held by reference and must outlive the wait.
  errors::Result<std::optional<DecodedFrame>> next() override {
    release_.wait();
    return std::optional<DecodedFrame>();
  }

 private:
  std::latch& release_;
};

TEST_F(FrameDecoder, StreamsWaitingToBeReadHoldNoThread) {
  DecoderPool pool(1);
  DecoderSetup setup;
  setup.pool = &pool;
  const auto gif = test_support::encode_cycling_gif(2, 2, {{5, 5, 5}, {6, 6, 6}}, 100, 1);
  // Ten long animations whose frames are never taken beyond the first...
  std::vector<FrameReceiver> idle;
  for (int i = 0; i < 10; ++i) {
    auto receiver = start_frame_decoder(store(gif), setup);
    ASSERT_TRUE(receiver);
    // Taking one frame proves that the stream has run. After that at most two more frames can
    // wait, so a 100-frame animation is far from finished when its stream has to give up the
    // thread. Were the thread kept, the second round would already time out here.
    ASSERT_TRUE(std::holds_alternative<DecodedFrame>(receiver->recv_timeout(kPatience)));
    idle.push_back(std::move(*receiver));
  }
  // ...leave the single thread free for the next image.
  auto still = start_frame_decoder(store(cell_fixture("still.png")), setup);
  ASSERT_TRUE(still);
  EXPECT_TRUE(std::holds_alternative<DecodedFrame>(still->recv_timeout(kPatience)))
      << "the pool's only thread stayed with an animation nobody reads";
}

TEST_F(FrameDecoder, AFullPoolDelaysButDoesNotLoseAStream) {
  DecoderPool pool(1);
  std::latch release(1);
  // Opened first, so it takes the pool's only thread until the latch opens. The still image
  // therefore cannot be decoded yet when try_recv() polls, and the Timeout does not depend on
  // speed.
  FrameReceiver blocker = open_frame_stream(std::make_unique<BlockingProducer>(release), pool.queue());
  DecoderSetup setup;
  setup.pool = &pool;
  auto receiver = start_frame_decoder(store(cell_fixture("still.png")), setup);
  ASSERT_TRUE(receiver);
  EXPECT_TRUE(std::holds_alternative<Timeout>(receiver->try_recv()));
  release.count_down();
  EXPECT_TRUE(std::holds_alternative<DecodedFrame>(receiver->recv_timeout(kPatience)));
}

TEST(DecoderPoolStop, StreamsQueuedOrStartedAfterTheStopEnd) {
  auto pool = std::make_unique<DecoderPool>(1);
  std::latch release(1);
  FrameReceiver blocker = open_frame_stream(std::make_unique<BlockingProducer>(release), pool->queue());
  DecoderSetup setup;
  setup.pool = pool.get();
  auto queued = start_frame_decoder(store(cell_fixture("still.png")), setup);
  ASSERT_TRUE(queued) << queued.error().to_string();
  // The stop waits for the thread the blocker holds.
  std::thread stopper([&] { pool->stop(); });
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // The queue closes before stop() returns, so the test can wait for that moment while the blocker
  // still holds the pool's thread.
  while (!pool->queue()->closed() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(pool->queue()->closed()) << "the stop never closed the queue";
  // The latch is still shut here, so the queued stream must be ended without help from the pool's
  // thread.
  EXPECT_TRUE(std::holds_alternative<Closed>(queued->recv_timeout(kPatience)))
      << "a stream waiting in the queue of a stopped pool did not end";
  // Has to come before the join: the stopper waits for the blocked thread, and the join would
  // never return.
  release.count_down();
  stopper.join();
  EXPECT_TRUE(std::holds_alternative<Closed>(blocker.recv_timeout(kPatience)));
  // The pool object still exists and has a queue, so starting succeeds; the stream is what reports
  // the stop, by closing at once.
  auto late = start_frame_decoder(store(cell_fixture("still.png")), setup);
  ASSERT_TRUE(late) << late.error().to_string();
  EXPECT_TRUE(std::holds_alternative<Closed>(late->recv_timeout(kPatience)))
      << "a stream opened on a stopped pool did not end";
  // Receivers may outlive the pool.
  pool.reset();
  // The stream shares ownership of the queue, so it does not need the pool object. Closed is also
  // not used up by reading it: the second call gives it again.
  EXPECT_TRUE(std::holds_alternative<Closed>(late->try_recv()));
}

// A plain TEST, because the fixtures own a process pool and the first start here must find none.
TEST(DecoderPoolStop, DecodingStartsOnlyWhileAProcessPoolLives) {
  const auto lease = store(cell_fixture("still.png"));
  auto before = start_frame_decoder(lease);
  ASSERT_FALSE(before);
  EXPECT_EQ(before.error().to_string(), "no image decoder pool is running");
  {
    ProcessDecoderPool decoders;
    auto during = start_frame_decoder(lease);
    ASSERT_TRUE(during) << during.error().to_string();
    EXPECT_EQ(drain(*during).size(), 1u);
  }
  auto after = start_frame_decoder(lease);
  ASSERT_FALSE(after);
  EXPECT_EQ(after.error().to_string(), "no image decoder pool is running");

  // Stopped by its owner before its end: the next pool may come while it lives.
  ProcessDecoderPool stopped;
  // `stopped` stays alive to the end of the test, so what makes room for `next` is the stop and
  // not the destructor.
  stopped.stop();
  auto once_stopped = start_frame_decoder(lease);
  ASSERT_FALSE(once_stopped);
  EXPECT_EQ(once_stopped.error().to_string(), "no image decoder pool is running");
  ProcessDecoderPool next;
  auto on_next = start_frame_decoder(lease);
  ASSERT_TRUE(on_next) << on_next.error().to_string();
  EXPECT_EQ(drain(*on_next).size(), 1u);
}

}  // namespace
}  // namespace gui::frame_decoder
