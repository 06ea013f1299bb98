/*
 * Decodes frames on pool threads a little ahead of a receiver and hands them over under the
 * stream's mutex. schedule_locked queues the stream, run fills frames_ up to kFramesAhead, and
 * each frame taken by recv_timeout schedules it again. scheduled_ keeps the stream from being
 * queued twice, and with it the producer from being used by two threads.
 */
#include "gui/frame-decoder/frame-stream.h"

#include "gui/frame-decoder/decoder-pool.h"
#include "gui/frame-decoder/log-targets.h"
#include "logging/log.h"

namespace gui::frame_decoder {

void FrameStream::schedule_locked() {
  if (scheduled_ || ended_ || !receiver_alive_) return;
  if (queue_->push(shared_from_this())) {
    scheduled_ = true;
  } else {
    // The producer stays until the stream goes: the receiver holds the lock.
    ended_ = true;
    ready_.notify_all();
  }
}

// Returns with the caller's lock released, so callers must not touch guarded state afterwards. The
// producer is destroyed outside the lock so that the receiver need not wait for it.
void FrameStream::end_locked(std::unique_lock<std::mutex>& lock) {
  ended_ = true;
  std::unique_ptr<FrameProducer> done = std::move(producer_);
  ready_.notify_all();
  lock.unlock();
  done.reset();  // the file's bytes and the decoder state go now
}

void FrameStream::end_unrun() {
  std::unique_lock lock(mutex_);
  scheduled_ = false;
  end_locked(lock);
}

void FrameStream::run() {
  std::unique_lock lock(mutex_);
  // Checked again after each frame, because the receiver can take frames or go away while the lock
  // is released for decoding.
  while (receiver_alive_ && !ended_ && frames_.size() < kFramesAhead && !queue_->closed()) {
    // The producer is touched by one pool thread at a time: scheduled_
    // stays set while this runs.
    lock.unlock();
    auto next = producer_->next();
    lock.lock();
    if (!next) {
      if (receiver_alive_) {
        logging::error(kFrameDecoderTarget, "Error decoding image: {}",
                       next.error().to_string());
      }
      ended_ = true;
    } else if (!*next) {
      ended_ = true;
    } else {
      frames_.push_back(std::move(**next));
      ready_.notify_all();
    }
  }
  scheduled_ = false;
  if (ended_ || !receiver_alive_ || queue_->closed()) end_locked(lock);
}

FrameReceiver::~FrameReceiver() {
  if (!stream_) return;
  std::lock_guard lock(stream_->mutex_);
  stream_->receiver_alive_ = false;
  stream_->frames_.clear();
}

Received FrameReceiver::recv_timeout(std::chrono::nanoseconds timeout) {
  FrameStream& s = *stream_;
  std::unique_lock lock(s.mutex_);
  if (s.frames_.empty() && !s.ended_ && timeout > std::chrono::nanoseconds(0)) {
    s.schedule_locked();
    s.ready_.wait_for(lock, timeout, [&] { return !s.frames_.empty() || s.ended_; });
  }
  // Frames decoded before the end are still delivered; Closed comes only once they are used up.
  if (s.frames_.empty()) {
    if (s.ended_) return Closed{};
    s.schedule_locked();
    return Timeout{};
  }
  DecodedFrame frame = std::move(s.frames_.front());
  s.frames_.pop_front();
  s.schedule_locked();  // room for one more
  return frame;
}

FrameReceiver open_frame_stream(std::unique_ptr<FrameProducer> producer,
                                std::shared_ptr<PoolQueue> queue) {
  // The stream must be owned by a shared_ptr before it is scheduled, as schedule_locked calls
  // shared_from_this.
  auto stream = std::make_shared<FrameStream>(std::move(producer), std::move(queue));
  {
    std::lock_guard lock(stream->mutex_);
    stream->schedule_locked();
  }
  return FrameReceiver(std::move(stream));
}

}  // namespace gui::frame_decoder
