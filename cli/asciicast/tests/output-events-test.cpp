#include "cli/asciicast/output-events.h"

#include <gtest/gtest.h>

namespace cli::asciicast {
namespace {

TEST(OutputEventsTest, EventsHoldEveryByteAsUtf8) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"whole", {"hi"}, {"hi"}},
      {"two-byte character split", {"a\xc3", "\xa9z"}, {"a", "\xc3\xa9z"}},
      {"only a first byte", {"\xe2", "\x82", "\xac!"}, {"", "", "\xe2\x82\xac!"}},
      {"stray invalid byte replaced", {"a\xffz"}, {"a\xef\xbf\xbdz"}},
      {"each invalid part replaced", {"\xff\xfe" "a\xc3(\xed\xa0\x80"},
       {"\xef\xbf\xbd\xef\xbf\xbd" "a\xef\xbf\xbd(\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}},
      {"a cut start that the next chunk does not complete", {"a\xe2\x82", "z"},
       {"a", "\xef\xbf\xbdz"}},
      {"a cut character at the end", {"a\xe2\x82"}, {"a", "\xef\xbf\xbd"}},
  };
  for (const Case& c : cases) {
    OutputEvents pending;
    std::vector<std::string> events;
    for (const std::string& chunk : c.chunks) events.push_back(pending.take(chunk));
    if (!pending.pending().empty()) events.push_back(pending.finish());
    EXPECT_EQ(events, c.events) << c.name;
    EXPECT_TRUE(pending.pending().empty()) << c.name;
  }
}

}  // namespace
}  // namespace cli::asciicast
