#include "term/terminal/answer-writer.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "logging/log.h"
#include "term/log-targets.h"

namespace term {

namespace {

std::string mib_text(std::size_t bytes) {
  return fmt::format("{:.1f} MiB", static_cast<double>(bytes) / static_cast<double>(1 << 20));
}

}  // namespace

namespace detail {

struct AnswerChannel {
  struct Message {
    std::string data;
    // Bytes of `data` that are answers.
    std::size_t answers = 0;
    bool flush_after = false;
  };
  // What a message holds beyond its bytes: itself in the deque, and the
  // allocator's header of its string.
  static constexpr std::size_t kMessageCost = sizeof(Message) + 16;
  static std::size_t cost(const Message& message) {
    return kMessageCost + (message.data.empty() ? 0 : message.data.capacity());
  }

  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Message> queue;
  // Memory of the queued messages and of the one being written, and the
  // answers among their bytes.
  std::size_t held = 0;
  std::size_t answers = 0;
  bool writing = false;  // the thread is in the sink
  bool sender_gone = false;
  bool receiver_gone = false;
  bool dropping = false;

  errors::Result<void> broken_pipe() const {
    return std::unexpected(errors::system_error("answer writer", EPIPE));
  }

  // Whether an answer is to be dropped that brings `answer_bytes` more
  // answers and `bytes` more bytes in all: while the answers or the queue
  // are over their bounds, until both have drained to their resume levels.
  bool drops_answer(std::size_t answer_bytes, std::size_t bytes) {
    std::unique_lock lock(mutex);
    if (receiver_gone) return false;  // the write meets the failure instead
    if (dropping) return true;
    if (answers + answer_bytes <= AnswerWriter::kAnswerLimit &&
        held + bytes <= AnswerWriter::kQueueLimit) {
      return false;
    }
    dropping = true;
    const std::size_t waiting = held;
    lock.unlock();
    logging::warn(kTerminalStateLogTarget,
                  "the program has not read {} of answers and input; dropping answers until it "
                  "reads",
                  mib_text(waiting));
    return true;
  }

  void resume_answers_once_drained() {
    if (dropping && answers < AnswerWriter::kAnswerResumeBelow &&
        held < AnswerWriter::kQueueResumeBelow) {
      dropping = false;
    }
  }

  // Whether input of `size` bytes may join the queue: when it fits, or
  // whole into an empty queue.
  errors::Result<void> room_for_input(std::size_t size) {
    std::lock_guard lock(mutex);
    if (receiver_gone) return broken_pipe();
    if (held == 0 || held + size <= AnswerWriter::kQueueLimit) return {};
    return errors::failf(
        "the program is not reading its input: {} sent to it earlier still wait, and {} more "
        "would pass the limit of {}; nothing of it was sent",
        mib_text(held), mib_text(size), mib_text(AnswerWriter::kQueueLimit));
  }

  // Joins `data`, of which `answer_bytes` are answers, to the last queued
  // message while that stays small, and marks it for a flush; the thread
  // flushes after writing it.
  errors::Result<void> send(std::string_view data, std::size_t answer_bytes, bool flush) {
    {
      std::lock_guard lock(mutex);
      if (receiver_gone) return broken_pipe();
      if (!data.empty()) {
        if (!queue.empty() &&
            queue.back().data.size() + data.size() <= AnswerWriter::kMessageBytes) {
          Message& back = queue.back();
          held -= cost(back);
          back.data.append(data);
          back.answers += answer_bytes;
          held += cost(back);
        } else {
          queue.push_back(Message{std::string(data), answer_bytes, false});
          held += cost(queue.back());
        }
        answers += answer_bytes;
      }
      if (flush) {
        if (queue.empty()) {
          queue.push_back(Message{{}, 0, true});
          held += cost(queue.back());
        } else {
          queue.back().flush_after = true;
        }
      }
    }
    ready.notify_one();
    return {};
  }

  // Whether the thread waits for work with its sink: only the sending side
  // can then give it any, so the sender may use the sink meanwhile.
  bool idle() {
    std::lock_guard lock(mutex);
    return queue.empty() && !writing && !receiver_gone;
  }

  // The sink lives as long as the thread runs; `receiver_gone` under the
  // lock tells whether it is still there.
  void interrupt(ByteSink& sink) {
    std::lock_guard lock(mutex);
    if (!receiver_gone) sink.interrupt();
  }

  void close_sender() {
    {
      std::lock_guard lock(mutex);
      sender_gone = true;
    }
    ready.notify_one();
  }
};

}  // namespace detail

namespace {

errors::Result<void> write_message(ByteSink& sink, const detail::AnswerChannel::Message& message) {
  if (!message.data.empty()) {
    if (auto written = sink.write(message.data); !written) return written;
  }
  if (message.flush_after) return sink.flush();
  return {};
}

void run_writer(std::shared_ptr<detail::AnswerChannel> channel, std::unique_ptr<ByteSink> sink) {
  auto& ch = *channel;
  for (;;) {
    detail::AnswerChannel::Message message;
    {
      std::unique_lock lock(ch.mutex);
      ch.ready.wait(lock, [&] { return !ch.queue.empty() || ch.sender_gone; });
      if (ch.queue.empty()) break;
      message = std::move(ch.queue.front());
      ch.queue.pop_front();
      ch.writing = true;
    }
    const errors::Result<void> result = write_message(*sink, message);
    const std::size_t written_cost = detail::AnswerChannel::cost(message);
    const std::size_t written_answers = message.answers;
    // Given back before the count falls, so that the count never says less
    // than what is held.
    message = {};
    {
      std::lock_guard lock(ch.mutex);
      ch.held -= written_cost;
      ch.answers -= written_answers;
      ch.resume_answers_once_drained();
      // Gone in the same step, so that the sender never takes a failing
      // thread for an idle one.
      if (!result) ch.receiver_gone = true;
      ch.writing = false;
    }
    if (!result) {
      logging::debug(kTerminalStateLogTarget, "answer writer stops: {}", result.error());
      break;
    }
  }
  std::lock_guard lock(ch.mutex);
  ch.receiver_gone = true;
  ch.queue.clear();
  ch.held = 0;
  ch.answers = 0;
  sink.reset();  // under the lock: the terminal may be interrupting it
}

}  // namespace

errors::Result<std::unique_ptr<AnswerWriter>> AnswerWriter::start(std::unique_ptr<ByteSink> sink) {
  auto channel = std::make_shared<detail::AnswerChannel>();
  std::unique_ptr<AnswerWriter> writer(new AnswerWriter(channel));
  writer->sink_ = sink.get();
  try {
    writer->thread_ = std::thread(run_writer, std::move(channel), std::move(sink));
  } catch (const std::system_error&) {
    return errors::fail("failed to spawn thread");
  }
  return writer;
}

AnswerWriter::AnswerWriter(std::shared_ptr<detail::AnswerChannel> channel)
    : channel_(std::move(channel)) {
  buffer_.reserve(kBufferCapacity);
}

AnswerWriter::~AnswerWriter() {
  if (!thread_.joinable()) return;  // the thread could not be started
  (void)send_buffer();
  channel_->close_sender();
  channel_->interrupt(*sink_);
  thread_.join();
}

errors::Result<void> AnswerWriter::send_buffer() {
  if (buffer_.empty()) return {};
  flush_owed_ = true;
  // Copied out at its own size: the buffer keeps its capacity for the next
  // answers, and the queue holds no more than the bytes.
  auto sent = channel_->send(buffer_, std::exchange(buffer_answers_, 0), false);
  buffer_.clear();
  return sent;
}

bool AnswerWriter::write_directly() {
  // The thread, once idle, takes work only from this side, which is busy here.
  if (!channel_->idle()) return false;
  auto taken = sink_->try_write(buffer_);
  if (!taken || *taken == 0) return false;
  buffer_.erase(0, *taken);
  // Which of the bytes written were answers does not matter: the count
  // only bounds what waits.
  buffer_answers_ = std::min(buffer_answers_, buffer_.size());
  return buffer_.empty();
}

errors::Result<void> AnswerWriter::write_taken(std::string_view bytes, bool answer) {
  if (buffer_.size() + bytes.size() > kBufferCapacity) {
    if (auto sent = send_buffer(); !sent) return sent;
  }
  if (bytes.size() >= kBufferCapacity) {
    flush_owed_ = true;
    return channel_->send(bytes, answer ? bytes.size() : 0, false);
  }
  buffer_.append(bytes);
  if (answer) buffer_answers_ += bytes.size();
  return {};
}

errors::Result<void> AnswerWriter::write(std::string_view bytes) {
  // The buffer goes to the queue ahead of these bytes and counts with them.
  if (channel_->drops_answer(buffer_answers_ + bytes.size(), buffer_.size() + bytes.size())) {
    return {};
  }
  return write_taken(bytes, true);
}

errors::Result<void> AnswerWriter::write_input(std::string_view bytes) {
  if (auto room = channel_->room_for_input(buffer_.size() + bytes.size()); !room) return room;
  return write_taken(bytes, false);
}

errors::Result<void> AnswerWriter::flush() {
  // What the sink took at once needs no flush; bytes the thread wrote might.
  if (!buffer_.empty() && write_directly() && !flush_owed_) return {};
  if (auto sent = send_buffer(); !sent) return sent;
  flush_owed_ = false;
  return channel_->send({}, 0, true);
}

std::size_t AnswerWriter::queued_bytes() const {
  std::lock_guard lock(channel_->mutex);
  return channel_->held;
}

bool AnswerWriter::closed() const {
  std::lock_guard lock(channel_->mutex);
  return channel_->receiver_gone;
}

}  // namespace term
