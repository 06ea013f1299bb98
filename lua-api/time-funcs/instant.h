#pragma once

// One instant on the UTC time line at nanosecond resolution, and its
// breakdown into a proleptic Gregorian date and a time of day at some
// offset from UTC. A leap second read from a text is kept as second 60:
// its nanoseconds run from 1'000'000'000 up, on top of second 59.

#include <cstdint>
#include <string>

namespace lua_api::time_funcs {

inline constexpr std::int64_t kSecondsPerDay = 86'400;
inline constexpr std::uint32_t kNanosPerSecond = 1'000'000'000;
// The years an instant may lie in, so every sum below stays far from overflow.
inline constexpr std::int64_t kMinYear = -262'143;
inline constexpr std::int64_t kMaxYear = 262'142;

struct Instant {
  std::int64_t seconds = 0;  // since 1970-01-01T00:00:00Z, leap seconds not counted
  std::uint32_t nanos = 0;   // 1e9 and above only during a leap second
};

// Division rounding toward negative infinity.
std::int64_t floor_div(std::int64_t a, std::int64_t b);

// The current instant of the system clock.
Instant now();

// Days since 1970-01-01 of a date (month 1..12, day 1..31), and back.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day);

struct CivilDate {
  std::int64_t year;
  unsigned month;  // 1..12
  unsigned day;    // 1..31
};
CivilDate civil_from_days(std::int64_t days);

// 0 = Sunday.
unsigned weekday_from_days(std::int64_t days);

bool is_leap_year(std::int64_t year);
unsigned days_in_month(std::int64_t year, unsigned month);

// The fields of an instant shifted by `offset_seconds`.
struct BrokenDown {
  std::int64_t year;
  unsigned month, day;              // 1-based
  unsigned hour, minute, second;    // second may be 60
  std::uint32_t nanos;              // within the second, below 1e9
  unsigned weekday;                 // 0 = Sunday
  unsigned year_day;                // 0-based
  int offset_seconds;
};
BrokenDown break_down(const Instant& instant, int offset_seconds);

// The offset from UTC of the local time zone at that instant.
int local_offset_seconds(const Instant& instant);

// The fraction of a second as ".ddd", ".dddddd" or ".ddddddddd", the
// shortest of these that is exact; empty for a whole second.
std::string shortest_fraction(std::uint32_t nanos);

// "YYYY-MM-DDTHH:MM:SS[.fff]+00:00", years outside 0..9999 with a sign.
std::string to_rfc3339_utc(const Instant& instant);

}  // namespace lua_api::time_funcs
