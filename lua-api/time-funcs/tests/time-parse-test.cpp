// Reading instants from RFC 3339 texts and by format strings: the accepted
// forms, and every reason of failure with its exact text.

#include "lua-api/time-funcs/time-parse.h"

#include <gtest/gtest.h>

#include <string>

#include "lua-api/time-funcs/tests/time-test-support.h"

namespace lua_api::time_funcs {
namespace {

using test::utc;

// The instant as RFC 3339 text in UTC, or the error text.
std::string rfc3339(std::string_view text) {
  // Success and failure both become text, so one table can hold either; the "error: " prefix keeps
  // a failure from passing for a time.
  auto parsed = parse_rfc3339(text);
  return parsed ? to_rfc3339_utc(*parsed) : "error: " + parsed.error().to_string();
}

std::string with_format(std::string_view text, std::string_view format) {
  auto parsed = parse_with_format(text, format);
  return parsed ? to_rfc3339_utc(*parsed) : "error: " + parsed.error().to_string();
}

// The offset is subtracted to reach UTC, and that can move the date: 01:00 on 1 March at +23:59 is
// 01:01 on 29 February in a leap year, and the first minute of year 0 falls back into year -1,
// which prints with a sign. A tenth fraction digit is accepted, but nine are kept.
TEST(TimeParseTest, Rfc3339Forms) {
  const struct {
    std::string_view text;
    std::string_view expected;
  } cases[] = {
      {"2024-03-01T10:00:00+02:00", "2024-03-01T08:00:00+00:00"},
      {"2024-03-01t10:00:00+02:00", "2024-03-01T08:00:00+00:00"},
      {"2024-03-01 10:00:00+02:00", "2024-03-01T08:00:00+00:00"},
      {"2024-05-06T07:08:09.5Z", "2024-05-06T07:08:09.500+00:00"},
      {"2024-05-06T07:08:09.000123z", "2024-05-06T07:08:09.000123+00:00"},
      {"2024-05-06T07:08:09.1234567891Z", "2024-05-06T07:08:09.123456789+00:00"},
      {"2024-01-01T00:30:00-01:30", "2024-01-01T02:00:00+00:00"},
      {"2024-03-01T01:00:00+23:59", "2024-02-29T01:01:00+00:00"},
      // A leap second stays second 60.
      {"2016-12-31T23:59:60Z", "2016-12-31T23:59:60+00:00"},
      {"0000-01-01T00:00:00+00:01", "-0001-12-31T23:59:00+00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(rfc3339(c.text), c.expected) << c.text;
}

// Text of the wrong shape and fields with impossible values give different reasons. The range
// cases sit next to accepted ones: second 60 is read but 61 is not, +23:59 is read but +24:00 is
// not, and 29 February fails in 2023. A space may separate date and time, yet one at the end is
// trailing input.
TEST(TimeParseTest, Rfc3339Failures) {
  const struct {
    std::string_view text;
    std::string_view reason;
  } cases[] = {
      {"2024-03-01T10:00:00+02:00 ", "trailing input"},
      {"2024-03-01T10:00:00", "premature end of input"},
      {"2024-03-01T10:00", "premature end of input"},
      {"", "premature end of input"},
      {"2024/03/01T10:00:00Z", "input contains invalid characters"},
      {"2024-03-01X10:00:00Z", "input contains invalid characters"},
      {"2024-03-01T10:00:00.Z", "input contains invalid characters"},
      {"2024-03-01T10:00:00+0200", "input contains invalid characters"},
      {"2024-13-01T10:00:00Z", "input is out of range"},
      {"2024-02-30T10:00:00Z", "input is out of range"},
      {"2023-02-29T10:00:00Z", "input is out of range"},
      {"2024-03-01T24:00:00Z", "input is out of range"},
      {"2024-03-01T10:00:61Z", "input is out of range"},
      {"2024-03-01T10:00:00+24:00", "input is out of range"},
  };
  for (const auto& c : cases) {
    // The message repeats the input unchanged, so the empty text leaves two spaces in a row and a
    // trailing space is kept.
    EXPECT_EQ(rfc3339(c.text),
              "error: " + std::string(c.reason) + " while parsing " + std::string(c.text) +
                  " as an RFC3339 time")
        << c.text;
  }
}

// %s fixes the instant by itself, so it needs no offset, and it may be negative. Day 061 of 2024
// is 1 March, as January and February have 31 + 29 = 60 days. 10:00pm at +01:00 is 22 - 1 = 21:00
// UTC. Names match in either case, %#z takes an offset with or without minutes, and fields may
// come in another order than year to second.
TEST(TimeParseTest, FormatForms) {
  const struct {
    std::string_view text;
    std::string_view format;
    std::string_view expected;
  } cases[] = {
      {"2024-03-01 10:00 +0000", "%Y-%m-%d %H:%M %z", "2024-03-01T10:00:00+00:00"},
      {"1700000000", "%s", "2023-11-14T22:13:20+00:00"},
      {"-1", "%s", "1969-12-31T23:59:59+00:00"},
      {"2024-03-01T10:00:00.25+02:00", "%+", "2024-03-01T08:00:00.250+00:00"},
      {"Fri, 1 Mar 2024 10:00:00 -0130", "%a, %e %b %Y %T %z", "2024-03-01T11:30:00+00:00"},
      {"friday MARCH 01 2024 10:00pm +01:00", "%A %B %d %Y %I:%M%p %:z", "2024-03-01T21:00:00+00:00"},
      {"2024-061 12:00 +01", "%Y-%j %H:%M %#z", "2024-03-01T11:00:00+00:00"},
      {"2024-03-01 10:00 +0130", "%F %R %#z", "2024-03-01T08:30:00+00:00"},
      {"03/01/24 10:00:00 +00:00:30", "%D %T %::z", "2024-03-01T09:59:30+00:00"},
      // Whitespace in the format matches any amount, none included.
      {"2024-03-01   10:00+0000", "%Y-%m-%d %H:%M %z", "2024-03-01T10:00:00+00:00"},
      {"2024-03-0110:00+0000", "%Y-%m-%d %H:%M%z", "2024-03-01T10:00:00+00:00"},
      {"20240301 100000.123456 +0000", "%Y%m%d %H%M%S%.f %z", "2024-03-01T10:00:00.123456+00:00"},
      {"10:00 2024-03-01 100% +0000", "%H:%M %Y-%m-%d 100%% %z", "2024-03-01T10:00:00+00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(with_format(c.text, c.format), c.expected) << c.text;
}

TEST(TimeParseTest, FormatFailures) {
  const struct {
    std::string_view text;
    std::string_view format;
    std::string_view reason;
  } cases[] = {
      {"2024-03-01 10:00", "%Y-%m-%d %H:%M", "input is not enough for unique date and time"},
      {"2024-03-01 +0000", "%Y-%m-%d %z", "input is not enough for unique date and time"},
      {"03-01 10:00 +0000", "%m-%d %H:%M %z", "input is not enough for unique date and time"},
      {"2024-03-01 10:00 +0000", "%Y-%m-%d %I:%M %z", "input is not enough for unique date and time"},
      {"Sat 2024-03-01 10:00 +0000", "%a %Y-%m-%d %H:%M %z", "no possible date and time matching input"},
      {"2024-03-01 10:00 +0000 2025", "%Y-%m-%d %H:%M %z %Y", "no possible date and time matching input"},
      {"2024-02-30 10:00 +0000", "%Y-%m-%d %H:%M %z", "input is out of range"},
      {"2024-03-01 25:00 +0000", "%Y-%m-%d %H:%M %z", "input is out of range"},
      {"2024-03-01 10:00 +2400", "%Y-%m-%d %H:%M %z", "input is out of range"},
      {"99999999999999999", "%s", "input is out of range"},
      {"2024-03-01 10:00 +0000", "%Y/%m/%d %H:%M %z", "input contains invalid characters"},
      {"2024-03-01 10:00 Z", "%Y-%m-%d %H:%M %z", "input contains invalid characters"},
      {"2024-03-01 10:00", "%Y-%m-%d %H:%M %z", "premature end of input"},
      {"2024-03-01 10:00 +0000 ", "%Y-%m-%d %H:%M %z", "trailing input"},
      {"2024-03-01 10:00 +0000", "%Y-%m-%d %H:%M %Ez", "bad or unsupported format string"},
      {"2024", "%Y%", "bad or unsupported format string"},
  };
  for (const auto& c : cases) {
    // These messages quote the format as well as the text, which tells them apart from the RFC
    // 3339 ones.
    EXPECT_EQ(with_format(c.text, c.format),
              "error: " + std::string(c.reason) + " while parsing " + std::string(c.text) +
                  " using format " + std::string(c.format))
        << c.text << " / " << c.format;
  }
}

}  // namespace
}  // namespace lua_api::time_funcs
