// Calendar arithmetic on days since the epoch (era-based, exact for every
// year of the range) and the local offset from the C library.

#include "lua-api/time-funcs/instant.h"

#include <chrono>
#include <ctime>

#include <fmt/format.h>

#include "startup-env/environment.h"

namespace lua_api::time_funcs {

// Converts between instants, day counts and calendar fields, and writes instants as text.
// break_down is the centre: it applies the offset, splits the sum into days and second of day, and
// takes the date from civil_from_days; to_rfc3339_utc formats its result. floor_div does the
// splitting, so remainders stay non-negative before 1970 too.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // C++ truncates toward zero: -1 / 86'400 is 0 with remainder -1, so the step down gives day -1.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

Instant now() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  const std::int64_t seconds = floor_div(nanos, kNanosPerSecond);
  return Instant{seconds, static_cast<std::uint32_t>(nanos - seconds * kNanosPerSecond)};
}

std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, which puts the leap day last: 2024-02-29 becomes day 365 of year
  // 2023, and day 19'782 since the epoch.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = floor_div(year, 400);
  const auto year_of_era = static_cast<unsigned>(year - era * 400);
  const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146'097 + static_cast<std::int64_t>(day_of_era) - 719'468;
}

CivilDate civil_from_days(std::int64_t days) {
  days += 719'468;
  const std::int64_t era = floor_div(days, 146'097);
  const auto day_of_era = static_cast<unsigned>(days - era * 146'097);
  // The corrections remove leap days before dividing. On the era's last day, 146'096, they give
  // 145'999 / 365 = 399; without the last term it would be 400.
  const unsigned year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;
  const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Months count from March as 0: day 336 gives 10, January, and day 337 gives 11, February.
  const unsigned mp = (5 * day_of_year + 2) / 153;
  const unsigned day = day_of_year - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);
  return CivilDate{year, month, day};
}

unsigned weekday_from_days(std::int64_t days) {
  // 1970-01-01 was a Thursday.
  return static_cast<unsigned>(days + 4 - floor_div(days + 4, 7) * 7);
}

bool is_leap_year(std::int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

unsigned days_in_month(std::int64_t year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && is_leap_year(year)) return 29;
  // Needs month in 1..12, as it indexes the table directly.
  return kDays[month - 1];
}

BrokenDown break_down(const Instant& instant, int offset_seconds) {
  // Nanos of 1'500'000'000 on second 59 come out as second 60 with 500'000'000 nanos.
  const bool leap = instant.nanos >= kNanosPerSecond;
  const std::int64_t local = instant.seconds + offset_seconds;
  const std::int64_t days = floor_div(local, kSecondsPerDay);
  const auto second_of_day = static_cast<unsigned>(local - days * kSecondsPerDay);
  const CivilDate date = civil_from_days(days);
  BrokenDown out{};
  out.year = date.year;
  out.month = date.month;
  out.day = date.day;
  out.hour = second_of_day / 3600;
  out.minute = second_of_day / 60 % 60;
  out.second = second_of_day % 60 + (leap ? 1 : 0);
  out.nanos = leap ? instant.nanos - kNanosPerSecond : instant.nanos;
  out.weekday = weekday_from_days(days);
  out.year_day = static_cast<unsigned>(days - days_from_civil(date.year, 1, 1));
  out.offset_seconds = offset_seconds;
  return out;
}

int local_offset_seconds(const Instant& instant) {
  // Looked up for this very instant, since daylight saving changes the offset within a year.
  const std::tm local = startup_env::env_localtime(static_cast<std::time_t>(instant.seconds));
  return static_cast<int>(local.tm_gmtoff);
}

std::string shortest_fraction(std::uint32_t nanos) {
  nanos %= kNanosPerSecond;
  if (nanos == 0) return {};
  // Zeros are padded, not trimmed: 120'000'000 gives ".120".
  if (nanos % 1'000'000 == 0) return fmt::format(".{:03}", nanos / 1'000'000);
  if (nanos % 1'000 == 0) return fmt::format(".{:06}", nanos / 1'000);
  return fmt::format(".{:09}", nanos);
}

std::string to_rfc3339_utc(const Instant& instant) {
  const BrokenDown t = break_down(instant, 0);
  // The width includes the sign: 12345 gives "+12345" and -5 gives "-0005".
  const std::string year = (t.year >= 0 && t.year <= 9999) ? fmt::format("{:04}", t.year)
                                                           : fmt::format("{:+05}", t.year);
  return fmt::format("{}-{:02}-{:02}T{:02}:{:02}:{:02}{}+00:00", year, t.month, t.day, t.hour,
                     t.minute, t.second, shortest_fraction(t.nanos));
}

}  // namespace lua_api::time_funcs
