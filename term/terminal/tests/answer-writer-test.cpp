#include "term/terminal/answer-writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

using testing::RecordingSink;
using testing::SinkRecord;

// A sink that holds every write until released, like a program that does not
// read its input.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  std::size_t written = 0;
  std::size_t writes = 0;
  bool seen_r = false;
  std::string tail;  // the last 16 bytes written
};

void open_gate(Gate& gate) {
  {
    std::lock_guard lock(gate.mutex);
    gate.open = true;
  }
  gate.opened.notify_all();
}

// Whether the writer thread has given back all it held, within a while.
bool drained(const AnswerWriter& writer) {
  for (int i = 0; i < 5000 && writer.queued_bytes() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return writer.queued_bytes() == 0;
}

class GatedSink : public ByteSink {
 public:
  explicit GatedSink(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
  errors::Result<void> write(std::string_view bytes) override {
    std::unique_lock lock(gate_->mutex);
    gate_->opened.wait(lock, [&] { return gate_->open; });
    gate_->written += bytes.size();
    gate_->writes += 1;
    if (bytes.find('r') != std::string_view::npos) gate_->seen_r = true;
    gate_->tail.append(bytes.substr(bytes.size() > 16 ? bytes.size() - 16 : 0));
    if (gate_->tail.size() > 16) gate_->tail.erase(0, gate_->tail.size() - 16);
    gate_->opened.notify_all();
    return {};
  }
  errors::Result<void> flush() override { return {}; }

 private:
  std::shared_ptr<Gate> gate_;
};

TEST(AnswerWriter, WritesReachTheSinkInOrderOnFlush) {
  auto record = std::make_shared<SinkRecord>();
  auto writer = AnswerWriter::start(std::make_unique<RecordingSink>(record));
  ASSERT_TRUE(writer);
  ASSERT_TRUE((*writer)->write("abc"));
  ASSERT_TRUE((*writer)->write("def"));
  ASSERT_TRUE((*writer)->flush());
  EXPECT_EQ(record->wait_for(6), "abcdef");
  EXPECT_TRUE(record->wait_for_flushes(1));
}

TEST(AnswerWriter, LargeWritesAndDroppingTheWriterSendEverything) {
  auto record = std::make_shared<SinkRecord>();
  const std::string big(20000, 'x');
  {
    auto writer = AnswerWriter::start(std::make_unique<RecordingSink>(record));
    ASSERT_TRUE(writer);
    ASSERT_TRUE((*writer)->write("head"));
    ASSERT_TRUE((*writer)->write(big));
    ASSERT_TRUE((*writer)->write("tail"));
  }  // dropping sends the buffered "tail"
  EXPECT_EQ(record->wait_for(big.size() + 8), "head" + big + "tail");
}

TEST(AnswerWriter, FailsWithBrokenPipeOnceTheSinkFailed) {
  auto record = std::make_shared<SinkRecord>();
  record->fail_writes = true;
  auto writer = AnswerWriter::start(std::make_unique<RecordingSink>(record));
  ASSERT_TRUE(writer);
  ASSERT_TRUE((*writer)->write("x"));
  (void)(*writer)->flush();  // the thread stops on this write
  for (int i = 0; i < 500 && !(*writer)->closed(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE((*writer)->closed());
  ASSERT_TRUE((*writer)->write("y"));  // only buffered
  auto flushed = (*writer)->flush();
  ASSERT_FALSE(flushed);
  EXPECT_NE(flushed.error().to_string().find("Broken pipe"), std::string::npos);
}

TEST(AnswerWriter, AnswersOverTheirBoundAreDroppedUntilTheyDrain) {
  auto gate = std::make_shared<Gate>();
  auto writer = AnswerWriter::start(std::make_unique<GatedSink>(gate));
  ASSERT_TRUE(writer);
  AnswerWriter& w = **writer;

  const std::string chunk(16 * 1024, 'a');
  const std::size_t over = AnswerWriter::kAnswerLimit / chunk.size() + 8;
  for (std::size_t i = 0; i < over; ++i) ASSERT_TRUE(w.write(chunk));
  // The answers stop at their bound, each message counted with what it holds.
  EXPECT_LE(w.queued_bytes(), AnswerWriter::kAnswerLimit + 2 * AnswerWriter::kMessageBytes);
  EXPECT_GE(w.queued_bytes(), AnswerWriter::kAnswerLimit - chunk.size());

  // Still dropping while the answers are above the resume level; input is
  // still taken.
  ASSERT_TRUE(w.write(std::string(chunk.size(), 'b')));
  ASSERT_TRUE(w.write_input("key"));
  open_gate(*gate);
  ASSERT_TRUE(drained(w));

  // Once drained, answers are taken again.
  ASSERT_TRUE(w.write("marker"));
  ASSERT_TRUE(w.flush());
  std::unique_lock lock(gate->mutex);
  ASSERT_TRUE(gate->opened.wait_for(lock, std::chrono::seconds(5),
                                    [&] { return gate->tail.ends_with("keymarker"); }));
  EXPECT_LE(gate->written, AnswerWriter::kAnswerLimit + 9);
  EXPECT_EQ(gate->tail.find('b'), std::string::npos);
}

// A program that never reads is asked a million times for its status: the
// answers queue up in a few large messages, not one allocation each.
TEST(AnswerWriter, ShortAnswersQueuedBehindEachOtherShareMessages) {
  auto gate = std::make_shared<Gate>();
  auto writer = AnswerWriter::start(std::make_unique<GatedSink>(gate));
  ASSERT_TRUE(writer);
  AnswerWriter& w = **writer;
  const std::string answer = "\x1b[0n";
  constexpr std::size_t kAnswers = 1'000'000;
  for (std::size_t i = 0; i < kAnswers; ++i) {
    ASSERT_TRUE(w.write(answer));
    ASSERT_TRUE(w.flush());
  }
  const std::size_t data = std::min(kAnswers * answer.size(), AnswerWriter::kAnswerLimit);
  // The capacity the strings may keep is at most what they hold again.
  EXPECT_LE(w.queued_bytes(), 2 * data + AnswerWriter::kMessageBytes);
  open_gate(*gate);
  ASSERT_TRUE(drained(w));
  std::lock_guard lock(gate->mutex);
  EXPECT_LE(gate->writes, data / AnswerWriter::kMessageBytes + 2)
      << "the answers went to the sink one by one";
  EXPECT_GE(gate->written, data - AnswerWriter::kBufferCapacity);
}

// Input is never dropped in part: it joins the queue whole while it fits,
// or alone into an empty queue, else it is refused with a plain reason and
// what comes after it still goes in turn.
TEST(AnswerWriter, InputIsTakenWholeOrRefused) {
  auto gate = std::make_shared<Gate>();
  auto writer = AnswerWriter::start(std::make_unique<GatedSink>(gate));
  ASSERT_TRUE(writer);
  AnswerWriter& w = **writer;
  const std::string first(AnswerWriter::kQueueLimit + 1024, 'f');
  ASSERT_TRUE(w.write_input(first)) << "a text larger than the bound went to an empty queue";
  ASSERT_TRUE(w.flush());

  auto refused = w.write_input(std::string(1024 * 1024, 'r'));
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().to_string().find("the program is not reading its input"),
            std::string::npos)
      << refused.error().to_string();
  EXPECT_FALSE(w.write_input("k")) << "a key went in beside a queue over its bound";

  open_gate(*gate);
  ASSERT_TRUE(drained(w));
  ASSERT_TRUE(w.write_input("key"));
  ASSERT_TRUE(w.flush());
  std::unique_lock lock(gate->mutex);
  ASSERT_TRUE(gate->opened.wait_for(lock, std::chrono::seconds(5),
                                    [&] { return gate->written == first.size() + 3; }));
  EXPECT_TRUE(gate->tail.ends_with("fffkey")) << gate->tail;
  EXPECT_EQ(gate->seen_r, false) << "bytes of the refused text were written";
}

// A sink whose writes wait until interrupted, like a pseudo-terminal whose
// program is stopped; it notes when the writer thread drops it.
class StalledSink : public ByteSink {
 public:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool writing = false;
    bool interrupted = false;
    bool dropped = false;
  };
  explicit StalledSink(std::shared_ptr<State> state) : state_(std::move(state)) {}
  ~StalledSink() override {
    std::lock_guard lock(state_->mutex);
    state_->dropped = true;
  }
  errors::Result<void> write(std::string_view) override {
    std::unique_lock lock(state_->mutex);
    state_->writing = true;
    state_->changed.notify_all();
    state_->changed.wait(lock, [&] { return state_->interrupted; });
    return errors::fail("interrupted");
  }
  errors::Result<void> flush() override { return {}; }
  void interrupt() noexcept override {
    std::lock_guard lock(state_->mutex);
    state_->interrupted = true;
    state_->changed.notify_all();
  }

 private:
  std::shared_ptr<State> state_;
};

TEST(AnswerWriter, DroppingTheWriterInterruptsAStalledSinkAndWaitsForTheThread) {
  auto state = std::make_shared<StalledSink::State>();
  {
    auto writer = AnswerWriter::start(std::make_unique<StalledSink>(state));
    ASSERT_TRUE(writer);
    ASSERT_TRUE((*writer)->write("answer"));
    ASSERT_TRUE((*writer)->flush());
    std::unique_lock lock(state->mutex);
    ASSERT_TRUE(
        state->changed.wait_for(lock, std::chrono::seconds(5), [&] { return state->writing; }));
  }
  // The thread has ended and dropped the sink before the writer was gone.
  std::lock_guard lock(state->mutex);
  EXPECT_TRUE(state->interrupted);
  EXPECT_TRUE(state->dropped);
}

TEST(AnswerWriter, DroppingTheWriterAfterTheSinkFailedNeedsNoInterrupt) {
  auto record = std::make_shared<SinkRecord>();
  record->fail_writes = true;
  auto writer = AnswerWriter::start(std::make_unique<RecordingSink>(record));
  ASSERT_TRUE(writer);
  ASSERT_TRUE((*writer)->write("x"));
  (void)(*writer)->flush();
  for (int i = 0; i < 500 && !(*writer)->closed(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE((*writer)->closed());
  writer->reset();  // the sink is gone already; dropping must not touch it
}


// Short texts as they are, long ones by their size.
std::string shown(std::string_view bytes) {
  return bytes.size() <= 16 ? std::string(bytes) : std::to_string(bytes.size()) + " bytes";
}

// A sink that takes up to `take` bytes at once (none when negative: a
// failure), logs each call with the bytes it got or took, and holds its
// thread's writes while closed.
class DirectSink : public ByteSink {
 public:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> log;
    int take = 1 << 20;
    bool open = true;
    bool writing = false;
  };
  explicit DirectSink(std::shared_ptr<State> state) : state_(std::move(state)) {}
  errors::Result<void> write(std::string_view bytes) override {
    std::unique_lock lock(state_->mutex);
    state_->writing = true;
    state_->changed.notify_all();
    state_->changed.wait(lock, [&] { return state_->open; });
    state_->writing = false;
    state_->log.push_back("write " + shown(bytes));
    state_->changed.notify_all();
    return {};
  }
  errors::Result<void> flush() override {
    std::lock_guard lock(state_->mutex);
    state_->log.push_back("flush");
    return {};
  }
  errors::Result<std::size_t> try_write(std::string_view bytes) override {
    std::lock_guard lock(state_->mutex);
    if (state_->take < 0) return errors::fail("sink refuses");
    const std::size_t taken = std::min(bytes.size(), static_cast<std::size_t>(state_->take));
    if (taken > 0) state_->log.push_back("at once " + shown(bytes.substr(0, taken)));
    return taken;
  }

 private:
  std::shared_ptr<State> state_;
};

TEST(AnswerWriter, AFlushWhileTheThreadIsIdleWritesWhatTheSinkTakesAtOnce) {
  struct Case {
    const char* name;
    int take;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"all of it: nothing for the thread", 100, {"at once abcdef"}},
      {"a part: the rest behind it", 2, {"at once ab", "write cdef", "flush"}},
      {"nothing", 0, {"write abcdef", "flush"}},
      {"a failure: all left to write", -1, {"write abcdef", "flush"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = std::make_shared<DirectSink::State>();
    state->take = c.take;
    {
      auto writer = AnswerWriter::start(std::make_unique<DirectSink>(state));
      ASSERT_TRUE(writer);
      ASSERT_TRUE((*writer)->write("abc"));
      ASSERT_TRUE((*writer)->write("def"));
      ASSERT_TRUE((*writer)->flush());
    }  // the thread has ended: the log is whole
    EXPECT_EQ(state->log, c.log);
  }
}

TEST(AnswerWriter, BytesWaitBehindWhatTheThreadIsWriting) {
  auto state = std::make_shared<DirectSink::State>();
  state->open = false;
  const std::string big(AnswerWriter::kBufferCapacity, 'x');
  {
    auto writer = AnswerWriter::start(std::make_unique<DirectSink>(state));
    ASSERT_TRUE(writer);
    ASSERT_TRUE((*writer)->write(big));
    {
      std::unique_lock lock(state->mutex);
      ASSERT_TRUE(state->changed.wait_for(lock, std::chrono::seconds(10),
                                          [&] { return state->writing; }))
          << "the thread never began the large write";
    }
    ASSERT_TRUE((*writer)->write("key"));
    ASSERT_TRUE((*writer)->flush());
    std::lock_guard lock(state->mutex);
    state->open = true;
    state->changed.notify_all();
  }
  EXPECT_EQ(state->log, (std::vector<std::string>{"write " + shown(big), "write key", "flush"}));
}

TEST(AnswerWriter, BytesWrittenAtOnceAfterUnflushedOnesStillAskForTheFlush) {
  auto state = std::make_shared<DirectSink::State>();
  const std::string big(AnswerWriter::kBufferCapacity, 'x');
  {
    auto writer = AnswerWriter::start(std::make_unique<DirectSink>(state));
    ASSERT_TRUE(writer);
    ASSERT_TRUE((*writer)->write(big));
    for (int i = 0; i < 5000 && (*writer)->queued_bytes() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ((*writer)->queued_bytes(), 0u) << "the thread never wrote the large write";
    ASSERT_TRUE((*writer)->write("key"));
    ASSERT_TRUE((*writer)->flush());
  }
  EXPECT_EQ(state->log, (std::vector<std::string>{"write " + shown(big), "at once key", "flush"}));
}

}  // namespace
}  // namespace term
