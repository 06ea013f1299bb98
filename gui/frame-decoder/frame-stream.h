#pragma once

// The road of one image's frames from the decoder to the window: at most
// two decoded frames wait; the decoder pool works on the stream only while
// there is room, so a stream whose frames nobody takes holds no thread.
// When the receiving side goes, the decoder drops its work at its next
// step.
//
//   auto [stream, receiver] = FrameStream::open(std::move(source), pool);
//   auto got = receiver.recv_timeout(std::chrono::milliseconds(125));
//   if (auto* frame = std::get_if<DecodedFrame>(&got)) ...

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

#include "errors/error.h"
#include "gui/frame-decoder/decoded-frame.h"

namespace gui::frame_decoder {

class DecoderPool;
class FrameReceiver;

// Where the frames come from: the decoder of one file, run step by step.
class FrameProducer {
 public:
  virtual ~FrameProducer() = default;
  // The next frame; nothing at the end of the sequence. An error ends it.
  virtual errors::Result<std::optional<DecodedFrame>> next() = 0;
};

struct Timeout {};
struct Closed {};
using Received = std::variant<DecodedFrame, Timeout, Closed>;

inline constexpr std::size_t kFramesAhead = 2;

class FrameStream : public std::enable_shared_from_this<FrameStream> {
 public:
  FrameStream(std::unique_ptr<FrameProducer> producer, DecoderPool& pool)
      : producer_(std::move(producer)), pool_(pool) {}

  // Decodes until two frames wait, the sequence ends or the receiver has
  // gone. Run by the pool; never by two threads at once.
  void run();

 private:
  friend class FrameReceiver;
  friend FrameReceiver open_frame_stream(std::unique_ptr<FrameProducer> producer, DecoderPool& pool);
  // Queues the stream on the pool unless it is queued, running or done;
  // the caller holds the lock.
  void schedule_locked();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<DecodedFrame> frames_;
  std::unique_ptr<FrameProducer> producer_;
  DecoderPool& pool_;
  bool scheduled_ = false;
  bool ended_ = false;
  bool receiver_alive_ = true;
};

// The window's end of a stream. Dropping it ends the decoding.
class FrameReceiver {
 public:
  explicit FrameReceiver(std::shared_ptr<FrameStream> stream) : stream_(std::move(stream)) {}
  FrameReceiver(FrameReceiver&&) = default;
  FrameReceiver& operator=(FrameReceiver&&) = default;
  ~FrameReceiver();

  // A waiting frame, Timeout when none came in time, Closed once the
  // decoder has ended and every frame is taken.
  Received recv_timeout(std::chrono::nanoseconds timeout);
  Received try_recv() { return recv_timeout(std::chrono::nanoseconds(0)); }

 private:
  std::shared_ptr<FrameStream> stream_;
};

// Starts decoding on `pool`.
FrameReceiver open_frame_stream(std::unique_ptr<FrameProducer> producer, DecoderPool& pool);

}  // namespace gui::frame_decoder
