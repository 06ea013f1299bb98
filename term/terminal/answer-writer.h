#pragma once

// The channel over which a terminal answers the program in its pane: query
// answers, focus reports and encoded keys, mouse events and pastes. Writes go
// into a small buffer in front of a queue served by one writer thread that
// owns the pane's byte sink, so a program that does not read its input never
// blocks the thread applying its output, nor a caller that sends it input. A
// flush while that thread has nothing to do hands the buffer to the sink at
// once, as far as the sink takes it without waiting: a key then reaches the
// program without waking the thread.
//
// The queue is bounded by the memory it holds, not only by its bytes: small
// writes queued behind each other share one message, and a flush is a mark
// on the last message. Past the bound the terminal's own answers are dropped
// (a program that never reads them asked for nothing it will see), while
// input is refused whole with an error its sender can show.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "errors/error.h"

namespace term {

// Where answers end up (the pane's pseudo-terminal, a socket, a test buffer).
// Used by the writer thread, and through try_write by the terminal's callers
// while that thread is idle.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes every byte, or fails.
  virtual errors::Result<void> write(std::string_view bytes) = 0;
  virtual errors::Result<void> flush() = 0;
  // Writes as much of `bytes` as goes without waiting, behind everything
  // written before and with no flush owed for it, and says how much that
  // was; after a failure write() gets the bytes and meets it again. Sinks
  // that cannot tell take nothing, which is the default.
  virtual errors::Result<std::size_t> try_write(std::string_view) { return 0; }
  // Called from the terminal's own thread when the terminal is dropped, while
  // the writer thread may be inside write or flush: a write that waits for a
  // peer that does not read should give up and fail, so that dropping the
  // terminal never waits on the program. Writes that can go ahead still go.
  // Sinks that never wait keep the default, which does nothing.
  virtual void interrupt() noexcept {}
};

namespace detail {
struct AnswerChannel;
}

class AnswerWriter {
 public:
  static constexpr std::size_t kBufferCapacity = 8192;
  // Memory the queue for the writer thread may hold (bytes, the spare
  // capacity of their strings and each message's own share). Input is taken
  // while it fits, or whole into an empty queue.
  static constexpr std::size_t kQueueLimit = std::size_t{16} << 20;
  // Answers waiting in the queue beyond which new ones are dropped, also
  // when the queue would pass its limit, until the answers fall below the
  // resume level and the queue below its own. A program that reads its
  // answers at all reads them long before this many are there.
  static constexpr std::size_t kAnswerLimit = std::size_t{1} << 20;
  static constexpr std::size_t kAnswerResumeBelow = kAnswerLimit / 2;
  static constexpr std::size_t kQueueResumeBelow = kQueueLimit / 2;
  // Writes queued behind each other join one message up to this size.
  static constexpr std::size_t kMessageBytes = std::size_t{64} << 10;

  // Starts the writer thread, which owns the sink from now on. Fails with
  // "failed to spawn thread" when no thread can be created.
  static errors::Result<std::unique_ptr<AnswerWriter>> start(std::unique_ptr<ByteSink> sink);

  AnswerWriter(const AnswerWriter&) = delete;
  AnswerWriter& operator=(const AnswerWriter&) = delete;
  // Hands the buffered bytes to the thread, interrupts the sink and waits
  // for the thread to end: it writes what the sink still takes, then drops
  // the sink. No writer thread outlives its terminal.
  ~AnswerWriter();

  // An answer of the terminal. Fails with a broken-pipe error once the
  // writer thread has stopped (its sink failed). While the queue is over its
  // bound, the bytes are dropped and the write counts as done.
  errors::Result<void> write(std::string_view bytes);
  // Input for the program (keys, mouse reports, pastes, sent text): all of
  // `bytes`, in turn with everything written before, or none of them with
  // an error that says the program is not reading.
  errors::Result<void> write_input(std::string_view bytes);
  // Sends the buffer and asks the thread to flush the sink, or, while the
  // thread is idle, writes it to the sink at once as far as it goes.
  errors::Result<void> flush();

  // Memory held by the queue for the writer thread and not yet given back.
  std::size_t queued_bytes() const;
  // Whether the writer thread has stopped.
  bool closed() const;

 private:
  explicit AnswerWriter(std::shared_ptr<detail::AnswerChannel> channel);
  // Into the buffer, or to the thread when it does not fit there.
  errors::Result<void> write_taken(std::string_view bytes, bool answer);
  errors::Result<void> send_buffer();
  // Writes the front of the buffer to the sink from this thread, when
  // nothing is queued or being written ahead of it; returns whether the
  // whole buffer went.
  bool write_directly();

  std::shared_ptr<detail::AnswerChannel> channel_;
  std::string buffer_;
  // Bytes of the buffer that are answers.
  std::size_t buffer_answers_ = 0;
  // Whether bytes went to the thread after its last flush request.
  bool flush_owed_ = false;
  // Owned by the writer thread; valid until the thread is joined.
  ByteSink* sink_ = nullptr;
  std::thread thread_;
};

}  // namespace term
