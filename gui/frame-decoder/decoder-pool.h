#pragma once

// A fixed set of threads that run frame streams, so that any number of
// images decoding at once costs at most this many threads. A stream waits
// in the queue until a thread is free. Stopping the pool lets each thread
// finish the frame it is decoding and ends every stream queued then or
// submitted later: their receivers see the end of the sequence, so a
// receiver may outlive the pool.
//
// The process's pool belongs to a `ProcessDecoderPool` that whoever shows
// images keeps while they may decode (the GUI's main, a test program's
// run); its end joins the threads before the blob storage and the other
// statics they use are destroyed.
//
//   frame_decoder::ProcessDecoderPool decoders;   // in main
//   ... start_frame_decoder(lease) uses it ...

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace gui::frame_decoder {

class FrameStream;

// The work queue of a pool, shared with the streams it runs: a stream that
// outlives its pool pushes into a closed queue and ends.
class PoolQueue {
 public:
  // False once the queue is closed; the stream is then not queued.
  bool push(std::shared_ptr<FrameStream> stream);
  // The next stream, waiting for one; null once the queue is closed.
  std::shared_ptr<FrameStream> pop();
  // Ends the streams still queued; later pushes fail.
  void close();
  bool closed() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<FrameStream>> queue_;
  bool closed_ = false;
};

class DecoderPool {
 public:
  explicit DecoderPool(std::size_t threads);
  // Stops the pool.
  ~DecoderPool();
  DecoderPool(const DecoderPool&) = delete;
  DecoderPool& operator=(const DecoderPool&) = delete;

  // Closes the queue and joins the threads; once only, from the owner.
  void stop();
  const std::shared_ptr<PoolQueue>& queue() const { return queue_; }
  std::size_t threads() const { return threads_.size(); }

 private:
  std::shared_ptr<PoolQueue> queue_ = std::make_shared<PoolQueue>();
  std::vector<std::thread> threads_;
};

// Half the processors, at least 1 and at most 4: the size of the process's pool.
std::size_t process_decoder_threads();

// Makes the process's pool and owns it; one at a time. Its end stops the
// pool, and decoding that starts afterwards fails until the next.
class ProcessDecoderPool {
 public:
  ProcessDecoderPool();
  ~ProcessDecoderPool();
  ProcessDecoderPool(const ProcessDecoderPool&) = delete;
  ProcessDecoderPool& operator=(const ProcessDecoderPool&) = delete;

  // Stops the pool before its end (before the blob storage goes, say);
  // decoding that starts afterwards fails. The end then does nothing more.
  void stop();

 private:
  DecoderPool pool_;
};

// The queue of the living `ProcessDecoderPool`; null when there is none.
std::shared_ptr<PoolQueue> process_decoder_queue();

}  // namespace gui::frame_decoder
