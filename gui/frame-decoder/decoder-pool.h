#pragma once

// A fixed set of threads that run frame streams, so that any number of
// images decoding at once costs at most this many threads. A stream waits
// in the queue until a thread is free. The process's pool starts its
// threads on first use and lives until exit.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace gui::frame_decoder {

class FrameStream;

class DecoderPool {
 public:
  explicit DecoderPool(std::size_t threads);
  // Finishes the step each thread is in; queued streams are dropped.
  ~DecoderPool();
  DecoderPool(const DecoderPool&) = delete;
  DecoderPool& operator=(const DecoderPool&) = delete;

  void submit(std::shared_ptr<FrameStream> stream);
  std::size_t threads() const { return threads_.size(); }

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<FrameStream>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Half the processors, at least 1 and at most 4.
DecoderPool& process_decoder_pool();

}  // namespace gui::frame_decoder
