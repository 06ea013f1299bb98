#include "cli/asciicast/output-events.h"

#include <gtest/gtest.h>

namespace cli::asciicast {
namespace {

TEST(OutputEventsTest, EventsHoldCompleteUtf8Only) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"whole", {"hi"}, {"hi"}},
      {"two-byte character split", {"a\xc3", "\xa9z"}, {"a", "\xc3\xa9z"}},
      {"only a first byte", {"\xe2", "\x82", "\xac!"}, {"", "", "\xe2\x82\xac!"}},
      {"stray invalid byte dropped", {"a\xffz"}, {"a"}},
      {"rest after a dropped byte waits for the next chunk", {"a\xffz", "!"}, {"a", "z!"}},
  };
  for (const Case& c : cases) {
    OutputEvents pending;
    std::vector<std::string> events;
    for (const std::string& chunk : c.chunks) events.push_back(pending.take(chunk));
    EXPECT_EQ(events, c.events) << c.name;
  }
}

}  // namespace
}  // namespace cli::asciicast
