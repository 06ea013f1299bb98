// Formatting instants: every specifier in UTC at one instant, the ISO week
// and year edges, the local zone under a TZ set by the test, and the
// specifiers outside the syntax.

#include "lua-api/time-funcs/time-format.h"

#include <gtest/gtest.h>

#include <string>

#include "lua-api/time-funcs/tests/time-test-support.h"

namespace lua_api::time_funcs {
namespace {

using test::utc;

std::string formatted(const Instant& instant, Zone zone, std::string_view format) {
  auto text = format_time(instant, zone, format);
  return text ? *text : "error: " + text.error().to_string();
}

TEST(TimeFormatTest, EverySpecifierInUtc) {
  // A Monday in a leap year, half a second past.
  const Instant instant = utc(2024, 5, 6, 7, 8, 9, 500'000'000);
  const struct {
    std::string_view format;
    std::string_view expected;
  } cases[] = {
      {"%a %A %b %B %h", "Mon Monday May May May"},
      {"%c", "Mon May  6 07:08:09 2024"},
      {"%C %y %Y %G %g", "20 24 2024 2024 24"},
      {"%d %e %j %m", "06  6 127 05"},
      {"%D|%x|%F|%v", "05/06/24|05/06/24|2024-05-06| 6-May-2024"},
      {"%H %I %k %l %M %S", "07 07  7  7 08 09"},
      {"%p %P %r %R %T %X", "AM am 07:08:09 AM 07:08 07:08:09 07:08:09"},
      {"%u %w %U %W %V %q", "1 1 18 19 19 2"},
      {"%z %:z %::z %:::z %Z", "+0000 +00:00 +00:00:00 +00 UTC"},
      {"%s", "1714979289"},
      {"%f|%.f|%.3f|%.6f|%.9f|%3f|%6f|%9f",
       "500000000|.500|.500|.500000|.500000000|500|500000|500000000"},
      {"%+", "2024-05-06T07:08:09.500+00:00"},
      {"%-d %-m %_d %_H %0e %0k %-j", "6 5  6  7 06 07 127"},
      {"a%nb%tc%%d", "a\nb\tc%d"},
      {"plain text", "plain text"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatted(instant, Zone::Utc, c.format), c.expected) << c.format;
  }
}

TEST(TimeFormatTest, CalendarEdges) {
  const struct {
    Instant instant;
    std::string_view format;
    std::string_view expected;
  } cases[] = {
      // ISO weeks that belong to the neighbouring year.
      {utc(2021, 1, 1), "%G-W%V-%u", "2020-W53-5"},
      {utc(2024, 12, 30), "%G-W%V-%u", "2025-W01-1"},
      // Midnight and noon on the 12-hour clock.
      {utc(2024, 1, 1, 0, 30), "%I %l %p", "12 12 AM"},
      {utc(2024, 1, 1, 12, 0), "%I %p %P", "12 PM pm"},
      // Years outside four digits carry a sign.
      {utc(12345, 1, 1), "%Y %C", "+12345 123"},
      {utc(-1, 12, 31), "%Y %y", "-0001 99"},
      {utc(1969, 12, 31, 23, 59, 59), "%s %a", "-1 Wed"},
      // Fractions: the shortest exact one, or a fixed number of digits cut.
      {utc(2024, 1, 1, 0, 0, 0), "[%.f]", "[]"},
      {utc(2024, 1, 1, 0, 0, 0, 123'000), "%.f %.3f", ".000123 .000"},
      {utc(2024, 1, 1, 0, 0, 0, 1), "%.f %6f", ".000000001 000000"},
      {utc(2024, 2, 29), "%j %F", "060 2024-02-29"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatted(c.instant, Zone::Utc, c.format), c.expected) << c.format;
  }
}

TEST(TimeFormatTest, LocalTimeUsesTheZoneInForce) {
  const Instant instant = utc(2024, 5, 6, 23, 30);
  const struct {
    std::string_view zone;
    std::string_view expected;
  } cases[] = {
      {"UTC0", "2024-05-06 23:30 +0000 +00:00 +00:00"},
      {"ABC-1", "2024-05-07 00:30 +0100 +01:00 +01:00"},
      {"ABC+5", "2024-05-06 18:30 -0500 -05:00 -05:00"},
      {"ABC-5:30", "2024-05-07 05:00 +0530 +05:30 +05:30"},
      // An offset with seconds shows them in %Z and %::z only.
      {"ABC-1:00:30", "2024-05-07 00:30 +0100 +01:00 +01:00:30"},
  };
  for (const auto& c : cases) {
    test::ScopedTimeZone zone(c.zone);
    EXPECT_EQ(formatted(instant, Zone::Local, "%Y-%m-%d %H:%M %z %:z %Z"), c.expected) << c.zone;
  }
  test::ScopedTimeZone zone("ABC-1:00:30");
  EXPECT_EQ(formatted(instant, Zone::Local, "%::z"), "+01:00:30");
  EXPECT_EQ(formatted(instant, Zone::Utc, "%Y-%m-%d %Z"), "2024-05-06 UTC");
}

TEST(TimeFormatTest, SpecifiersOutsideTheSyntaxFail) {
  const Instant instant = utc(2024, 5, 6);
  const struct {
    std::string_view format;
    std::string_view expected;
  } cases[] = {
      {"%E", "unsupported format specifier %E in %E"},
      {"%Ey", "unsupported format specifier %E in %Ey"},
      {"%Od", "unsupported format specifier %O in %Od"},
      {"%Q", "unsupported format specifier %Q in %Q"},
      {"abc%", "unsupported format specifier % in abc%"},
      {"%::::z", "unsupported format specifier %::::z in %::::z"},
      {"%.4f", "unsupported format specifier %.4 in %.4f"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatted(instant, Zone::Utc, c.format), "error: " + std::string(c.expected)) << c.format;
  }
}

TEST(TimeFormatTest, OffsetText) {
  EXPECT_EQ(offset_text(0), "+00:00");
  EXPECT_EQ(offset_text(-(5 * 3600 + 30 * 60)), "-05:30");
  EXPECT_EQ(offset_text(3600 + 30), "+01:00:30");
}

}  // namespace
}  // namespace lua_api::time_funcs
