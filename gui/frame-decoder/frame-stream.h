#pragma once

// The road of one image's frames from the decoder to the window: at most
// two decoded frames wait; the decoder pool works on the stream only while
// there is room, so a stream whose frames nobody takes holds no thread.
// When the receiving side goes, the decoder drops its work at its next
// step; when the pool stops, the stream ends as if the file did.
//
//   auto receiver = open_frame_stream(std::move(producer), pool.queue());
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

class PoolQueue;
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
  FrameStream(std::unique_ptr<FrameProducer> producer, std::shared_ptr<PoolQueue> queue)
      : producer_(std::move(producer)), queue_(std::move(queue)) {}

  // Decodes until two frames wait, the sequence ends, the receiver has
  // gone or the pool stops. Run by the pool; never by two threads at once.
  void run();
  // Ends a stream that the pool dropped from its queue when it stopped.
  void end_unrun();

 private:
  friend class FrameReceiver;
  friend FrameReceiver open_frame_stream(std::unique_ptr<FrameProducer> producer,
                                         std::shared_ptr<PoolQueue> queue);
  // Queues the stream on the pool unless it is queued, running or done;
  // the caller holds the lock. A stopped pool ends the stream.
  void schedule_locked();
  // Ends the sequence; the caller holds `lock`, which this releases.
  void end_locked(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<DecodedFrame> frames_;
  std::unique_ptr<FrameProducer> producer_;
  std::shared_ptr<PoolQueue> queue_;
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

// Starts decoding on the pool of `queue`.
FrameReceiver open_frame_stream(std::unique_ptr<FrameProducer> producer,
                                std::shared_ptr<PoolQueue> queue);

}  // namespace gui::frame_decoder
