// The pieces of a prompt request: how a prompt splits into lead-in lines and
// the prompt line, and a request that is never answered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mux/connect-ui/connection-ui.h"

namespace mux {
namespace {

TEST(SplitPromptTest, TheLastLineIsThePromptAndTheRestComesFirst) {
  struct Case {
    std::string prompt;
    std::optional<std::string> lead_in;
    std::string line;
  };
  // The split is at the last newline. Without one the lead-in is absent rather than empty, and a
  // prompt that ends in a newline leaves an empty prompt line.
  const std::vector<Case> cases = {
      {"Enter [y/n]> ", std::nullopt, "Enter [y/n]> "},
      {"The host key is new\nEnter [y/n]> ", "The host key is new\r\n", "Enter [y/n]> "},
      {"a\nb\nc", "a\r\nb\r\n", "c"},
      {"Password:\n", "Password:\r\n", ""},
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SplitPrompt split = split_prompt(c.prompt);
    EXPECT_EQ(split.lead_in, c.lead_in) << c.prompt;
    EXPECT_EQ(split.prompt, c.line) << c.prompt;
  }
  // Each "\n" gains a "\r" whatever stands before it, so text that already has "\r\n" ends up with
  // two carriage returns.
  EXPECT_EQ(with_crlf("one\ntwo\r\n"), "one\r\ntwo\r\r\n");
}

TEST(ResponderTest, ARequestDroppedUnansweredAnswersWithAnError) {
  executor::Promise<std::string> promise;
  auto answer = promise.get_future();
  {
    UIRequest request{UIRequest::Input{"Name: ", true, Responder<std::string>(std::move(promise))}};
    // Both objects are destroyed at the end of the block, but the promise has moved on to the
    // second. The emptied first request must not try to answer as well.
    UIRequest moved = std::move(request);
  }
  auto result = answer.wait();
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().to_string(), "the connection window closed before answering");
}

TEST(ResponderTest, OnlyTheFirstAnswerCounts) {
  executor::Promise<void> promise;
  auto done = promise.get_future();
  {
    Responder<void> responder(std::move(promise));
    responder.respond({});
    // The second answer is ignored, and so is the responder's destruction after it: the future
    // keeps the success.
    responder.respond(errors::fail("late"));
  }
  EXPECT_TRUE(done.wait().has_value());
}

}  // namespace
}  // namespace mux
