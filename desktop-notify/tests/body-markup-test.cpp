// The body as the service receives it, and the expiry argument.

#include "desktop-notify/body-markup.h"

#include <gtest/gtest.h>

#include <limits>

namespace desktop_notify {
namespace {

using namespace std::chrono_literals;

TEST(BodyForService, EscapesOnlyForServicesThatReadMarkup) {
  struct Case {
    std::vector<std::string> capabilities;
    std::string body;
    std::string sent;
  };
  const Case cases[] = {
      {{"actions", "body-markup"}, "<b>x</b>&", "&lt;b&gt;x&lt;/b&gt;&amp;"},
      {{"body-markup"}, "&amp; stays text", "&amp;amp; stays text"},
      {{"actions", "body"}, "<b>x</b>&", "<b>x</b>&"},
      {{}, "plain", "plain"},
      // Only the exact capability name counts.
      {{"body-markup-x"}, "<i>", "<i>"},
      // A name reversed by a bidi override shows the override.
      {{"body"},
       "Saved report\xe2\x80\xae"
       "fdp.desktop",
       "Saved report\\u{202e}fdp.desktop"},
      {{"body-markup"}, "<\xe2\x80\x8b>", "&lt;\\u{200b}&gt;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(body_for_service(c.body, c.capabilities), c.sent) << c.body;
  }
}

TEST(SummaryForService, ShowsHiddenFormatCharacters) {
  EXPECT_EQ(summary_for_service("invoice\xe2\x81\xa6gpj.exe\xe2\x81\xa9"),
            "invoice\\u{2066}gpj.exe\\u{2069}");
  EXPECT_EQ(summary_for_service("Download <done> & caf\xc3\xa9"), "Download <done> & caf\xc3\xa9");
}

TEST(ExpiryMillis, WholeMillisecondsClampedToTheArgument) {
  EXPECT_EQ(expiry_millis(std::nullopt), 0);
  EXPECT_EQ(expiry_millis(1500ms), 1500);
  EXPECT_EQ(expiry_millis(std::chrono::nanoseconds(1'999'999)), 1);
  EXPECT_EQ(expiry_millis(std::chrono::milliseconds(2147483647)), 2147483647);
  EXPECT_EQ(expiry_millis(std::chrono::milliseconds(2147483648)),
            std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(expiry_millis(std::chrono::hours(24 * 365 * 100)),
            std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace desktop_notify
