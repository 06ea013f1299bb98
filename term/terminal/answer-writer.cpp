#include "term/terminal/answer-writer.h"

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

namespace detail {

struct AnswerChannel {
  struct Message {
    bool flush = false;
    std::string data;
  };

  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Message> queue;
  std::size_t queued = 0;  // data bytes sent and not yet written
  bool writing = false;    // the thread is in the sink
  bool sender_gone = false;
  bool receiver_gone = false;
  bool dropping = false;

  errors::Result<void> send(Message message) {
    std::unique_lock lock(mutex);
    if (receiver_gone) return std::unexpected(errors::system_error("answer writer", EPIPE));
    if (!message.flush) {
      if (dropping) return {};
      if (queued >= AnswerWriter::kQueueDropAbove) {
        dropping = true;
        lock.unlock();
        logging::warn(kTerminalStateLogTarget,
                      "answer queue holds {} bytes the program has not read; dropping answers "
                      "until it falls below {} bytes",
                      AnswerWriter::kQueueDropAbove, AnswerWriter::kQueueResumeBelow);
        return {};
      }
      queued += message.data.size();
    }
    queue.push_back(std::move(message));
    lock.unlock();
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
    const errors::Result<void> result =
        message.flush ? sink->flush() : sink->write(message.data);
    {
      std::lock_guard lock(ch.mutex);
      if (!message.flush) {
        ch.queued -= message.data.size();
        if (ch.dropping && ch.queued < AnswerWriter::kQueueResumeBelow) ch.dropping = false;
      }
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
  ch.queued = 0;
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
  std::string data;
  data.reserve(kBufferCapacity);
  data.swap(buffer_);
  flush_owed_ = true;
  return channel_->send({.flush = false, .data = std::move(data)});
}

bool AnswerWriter::write_directly() {
  // The thread, once idle, takes work only from this side, which is busy here.
  if (!channel_->idle()) return false;
  auto taken = sink_->try_write(buffer_);
  if (!taken || *taken == 0) return false;
  buffer_.erase(0, *taken);
  return buffer_.empty();
}

errors::Result<void> AnswerWriter::write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kBufferCapacity) {
    if (auto sent = send_buffer(); !sent) return sent;
  }
  if (bytes.size() >= kBufferCapacity) {
    flush_owed_ = true;
    return channel_->send({.flush = false, .data = std::string(bytes)});
  }
  buffer_.append(bytes);
  return {};
}

errors::Result<void> AnswerWriter::flush() {
  // What the sink took at once needs no flush; bytes the thread wrote might.
  if (!buffer_.empty() && write_directly() && !flush_owed_) return {};
  if (auto sent = send_buffer(); !sent) return sent;
  flush_owed_ = false;
  return channel_->send({.flush = true, .data = {}});
}

std::size_t AnswerWriter::queued_bytes() const {
  std::lock_guard lock(channel_->mutex);
  return channel_->queued;
}

bool AnswerWriter::closed() const {
  std::lock_guard lock(channel_->mutex);
  return channel_->receiver_gone;
}

}  // namespace term
