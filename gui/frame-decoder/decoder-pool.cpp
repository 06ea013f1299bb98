#include "gui/frame-decoder/decoder-pool.h"

#include <algorithm>

#include "gui/frame-decoder/frame-stream.h"

namespace gui::frame_decoder {

DecoderPool::DecoderPool(std::size_t threads) {
  for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) {
    threads_.emplace_back([this] { work(); });
  }
}

DecoderPool::~DecoderPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void DecoderPool::submit(std::shared_ptr<FrameStream> stream) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(stream));
  }
  wake_.notify_one();
}

void DecoderPool::work() {
  while (true) {
    std::shared_ptr<FrameStream> stream;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      stream = std::move(queue_.front());
      queue_.pop_front();
    }
    stream->run();
  }
}

DecoderPool& process_decoder_pool() {
  // Never destroyed: a decoder thread may be in a step while the process
  // exits, and its streams live in caches destroyed in any order.
  static DecoderPool* pool =
      new DecoderPool(std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, 4));
  return *pool;
}

}  // namespace gui::frame_decoder
