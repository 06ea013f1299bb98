/*
 * Runs frame streams on worker threads that are fed by one closable queue. Each worker pops a
 * stream and runs it until the queue closes; pop then gives null, and stop can join the thread.
 * The queue is shared by pointer, so a push after the pool's end finds it closed instead of gone.
 * current_queue, under current_mutex, is how other code finds the living process pool.
 */
#include "gui/frame-decoder/decoder-pool.h"

#include <algorithm>

#include "errors/panic.h"
#include "gui/frame-decoder/frame-stream.h"

namespace gui::frame_decoder {

bool PoolQueue::push(std::shared_ptr<FrameStream> stream) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    queue_.push_back(std::move(stream));
  }
  wake_.notify_one();
  return true;
}

std::shared_ptr<FrameStream> PoolQueue::pop() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return closed_ || !queue_.empty(); });
  if (closed_) return nullptr;
  std::shared_ptr<FrameStream> stream = std::move(queue_.front());
  queue_.pop_front();
  return stream;
}

void PoolQueue::close() {
  std::deque<std::shared_ptr<FrameStream>> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(queue_);
  }
  wake_.notify_all();
  // Outside the queue's lock: a stream pushes under its own lock.
  for (const auto& stream : dropped) stream->end_unrun();
}

bool PoolQueue::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

DecoderPool::DecoderPool(std::size_t threads) {
  for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) {
    // The thread holds its own reference to the queue and nothing of the pool object.
    threads_.emplace_back([queue = queue_] {
      while (std::shared_ptr<FrameStream> stream = queue->pop()) stream->run();
    });
  }
}

DecoderPool::~DecoderPool() { stop(); }

void DecoderPool::stop() {
  queue_->close();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

std::size_t process_decoder_threads() {
  // hardware_concurrency may report 0, which is raised to 1; 6 processors give 3, and 16 give 4.
  return std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
}

namespace {

// Trivially destroyed or constant-initialized: still valid while any
// other static goes.
std::mutex current_mutex;
std::shared_ptr<PoolQueue> current_queue;

}  // namespace

ProcessDecoderPool::ProcessDecoderPool() : pool_(process_decoder_threads()) {
  std::lock_guard lock(current_mutex);
  if (current_queue) errors::panic("a second process decoder pool was made while one lives");
  current_queue = pool_.queue();
}

ProcessDecoderPool::~ProcessDecoderPool() { stop(); }

void ProcessDecoderPool::stop() {
  {
    std::lock_guard lock(current_mutex);
    // Compared first because stop runs again in the destructor, when a newer pool may already have
    // registered its queue.
    if (current_queue == pool_.queue()) current_queue.reset();
  }
  pool_.stop();
}

std::shared_ptr<PoolQueue> process_decoder_queue() {
  std::lock_guard lock(current_mutex);
  return current_queue;
}

}  // namespace gui::frame_decoder
