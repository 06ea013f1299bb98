// The reader's wait for a program's answer: asleep until the descriptor is
// readable, awake for a while after a nudge, and never ended by the nudge
// alone, whatever comes of the input.

#include "pty/native/answer-wait.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "pty/descriptors/pipe.h"

namespace pty {
namespace {

using namespace std::chrono_literals;

// Whether `fd` is readable or hung up right now.
bool ready_now(const FileDescriptor& fd) {
  pollfd entry{fd.raw(), POLLIN, 0};
  return ::poll(&entry, 1, 0) == 1;
}

TEST(AnswerWaitTest, ReturnsOnlyOnceTheDescriptorIsReadableOrHungUp) {
  enum class Nudge { None, Unavailable, BeforeTheWait, WhileWaiting };
  enum class End { Answer, HangUp };
  struct Case {
    Nudge nudge;
    End end;
  };
  // The answer comes well after the awake wait, so a wait that ended with it
  // would be seen returning to a descriptor with nothing to read.
  constexpr auto kLate = 30ms;
  for (const Case c : {Case{Nudge::None, End::Answer}, Case{Nudge::Unavailable, End::Answer},
                       Case{Nudge::BeforeTheWait, End::Answer}, Case{Nudge::WhileWaiting, End::Answer},
                       Case{Nudge::BeforeTheWait, End::HangUp}, Case{Nudge::None, End::HangUp}}) {
    SCOPED_TRACE(::testing::Message() << "nudge " << static_cast<int>(c.nudge) << ", end "
                                      << static_cast<int>(c.end));
    auto pipe = Pipe::create();
    ASSERT_TRUE(pipe.has_value());
    auto nudge = c.nudge == Nudge::Unavailable ? nullptr : InputNudge::create();
    ASSERT_TRUE(c.nudge == Nudge::Unavailable || nudge != nullptr);
    AnswerWait wait(nudge);
    if (c.nudge == Nudge::BeforeTheWait) nudge->input_sent();
    std::jthread program([&] {
      if (c.nudge == Nudge::WhileWaiting) {
        std::this_thread::sleep_for(5ms);
        nudge->input_sent();
      }
      std::this_thread::sleep_for(kLate);
      if (c.end == End::Answer) {
        ASSERT_TRUE(pipe->write.write("answer").has_value());
      } else {
        pipe->write = FileDescriptor::adopt(::dup(pipe->read.raw()));  // drops the write end
      }
    });
    ASSERT_TRUE(wait.until_readable(pipe->read).has_value());
    EXPECT_TRUE(ready_now(pipe->read));
    program.join();
    char buffer[16];
    auto n = pipe->read.read(buffer);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(std::string(buffer, *n), c.end == End::Answer ? "answer" : "");
    // The wait took the nudge: nothing is left for it to wake anyone with.
    if (nudge) {
      EXPECT_FALSE(nudge->take());
    }
  }
}

TEST(AnswerWaitTest, AnAnswerAlreadyThereIsMetAtOnce) {
  auto pipe = Pipe::create();
  ASSERT_TRUE(pipe.has_value());
  auto nudge = InputNudge::create();
  ASSERT_NE(nudge, nullptr);
  ASSERT_TRUE(pipe->write.write("x").has_value());
  nudge->input_sent();
  AnswerWait wait(nudge);
  ASSERT_TRUE(wait.until_readable(pipe->read).has_value());
  EXPECT_TRUE(ready_now(pipe->read));
  // The nudge that came with the answer is taken with it: it would keep a
  // later wait awake for an answer that has come.
  EXPECT_FALSE(nudge->take());
  // Nudges add up and are taken as one.
  nudge->input_sent();
  nudge->input_sent();
  EXPECT_TRUE(nudge->take());
  EXPECT_FALSE(nudge->take());
}

}  // namespace
}  // namespace pty
