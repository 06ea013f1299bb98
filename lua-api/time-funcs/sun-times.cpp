// The solar computation works in Julian dates (days since noon of
// 4713 BC, with 2451545.0 = 2000-01-01T12:00:00Z).

#include "lua-api/time-funcs/sun-times.h"

#include <cmath>
#include <limits>

namespace lua_api::time_funcs {

namespace {

// Finds sunrise and sunset around one solar noon and places an instant between them. sun_day goes
// from a Julian date to the sun's transit, declination and hour angle, then back to two instants,
// or reports that the sun does not cross the horizon. sun_state takes that result and works on the
// instants directly, without another trip through Julian dates.
constexpr double kUnixEpochJulian = 2440587.5;
constexpr double kJ2000 = 2451545.0;
constexpr double kPi = 3.14159265358979323846;

double radians(double degrees) { return degrees * kPi / 180.0; }
double degrees(double radians) { return radians * 180.0 / kPi; }

// For example, 946728000 seconds are 10957.5 days, which gives 2451545.0, the value of kJ2000.
double julian_date(const Instant& instant) {
  return static_cast<double>(instant.seconds) / kSecondsPerDay +
         static_cast<double>(instant.nanos % kNanosPerSecond) / 1e9 / kSecondsPerDay +
         kUnixEpochJulian;
}

Instant from_julian(double julian) {
  const double seconds = (julian - kUnixEpochJulian) * kSecondsPerDay;
  // floor, not truncation, keeps the fraction from going negative: -0.25 s becomes second -1 and
  // 750000000 ns.
  const double whole = std::floor(seconds);
  auto nanos = static_cast<std::uint32_t>((seconds - whole) * 1e9);
  // For a tiny negative value the subtraction can round to exactly 1.0, which would give a full
  // second of nanos.
  if (nanos >= kNanosPerSecond) nanos = kNanosPerSecond - 1;
  return Instant{static_cast<std::int64_t>(whole), nanos};
}

// Seconds from `from` to `to`, exact on whole seconds.
double seconds_between(const Instant& from, const Instant& to) {
  return static_cast<double>(to.seconds - from.seconds) +
         (static_cast<double>(to.nanos % kNanosPerSecond) -
          static_cast<double>(from.nanos % kNanosPerSecond)) / 1e9;
}

}  // namespace

SunDay sun_day(const Instant& instant, double latitude, double longitude) {
  // The day whose mean solar noon at the longitude lies nearest.
  const double day = std::round(julian_date(instant) - kJ2000 + longitude / 360.0);
  // At 90 degrees east this is day - 0.25, as noon comes six hours earlier there.
  const double mean_noon = day - longitude / 360.0;
  const double anomaly = std::fmod(357.5291 + 0.98560028 * mean_noon, 360.0);
  const double m = radians(anomaly);
  const double centre = 1.9148 * std::sin(m) + 0.0200 * std::sin(2 * m) + 0.0003 * std::sin(3 * m);
  const double ecliptic = radians(std::fmod(anomaly + centre + 180.0 + 102.9372, 360.0));
  const double transit = kJ2000 + mean_noon + 0.0053 * std::sin(m) - 0.0069 * std::sin(2 * ecliptic);
  const double declination = std::asin(std::sin(ecliptic) * std::sin(radians(23.4397)));
  const double phi = radians(latitude);
  const double cos_hour_angle = (std::sin(radians(-0.833)) - std::sin(phi) * std::sin(declination)) /
                                (std::cos(phi) * std::cos(declination));
  // Outside -1 to 1 there is no hour angle, and acos would return NaN.
  if (cos_hour_angle > 1.0) return SunNeverRises{};
  if (cos_hour_angle < -1.0) return SunNeverSets{};
  const double hour_angle = degrees(std::acos(cos_hour_angle));
  // An hour angle of 90 degrees is 0.25 day, so rise and set lie six hours either side of the
  // transit.
  return SunRiseAndSet{from_julian(transit - hour_angle / 360.0),
                       from_julian(transit + hour_angle / 360.0)};
}

SunState sun_state(const Instant& instant, const SunDay& day) {
  if (std::holds_alternative<SunNeverRises>(day)) return {false, 0.0};
  if (std::holds_alternative<SunNeverSets>(day)) return {true, 0.0};
  const auto& times = std::get<SunRiseAndSet>(day);
  const double since_rise = seconds_between(times.rise, instant);
  const double since_set = seconds_between(times.set, instant);
  const double day_length = seconds_between(times.rise, times.set);
  // The night is taken as the rest of this same day, not measured to a neighbouring day's rise or
  // set.
  const double night_length = kSecondsPerDay - day_length;
  const bool up = since_rise >= 0 && since_set <= 0;
  double elapsed = 0;
  double phase = 0;
  if (since_rise < 0) {
    // since_rise is negative here: one hour before rise in a 12-hour night gives 43200 - 3600 =
    // 39600 s elapsed, so 660 of 720 minutes.
    elapsed = night_length + since_rise;
    phase = night_length;
  } else if (up) {
    elapsed = since_rise;
    phase = day_length;
  } else {
    elapsed = since_set;
    phase = night_length;
  }
  const double elapsed_minutes = std::trunc(elapsed / 60);
  const double phase_minutes = std::trunc(phase / 60);
  // A phase shorter than a minute has no measurable progress.
  if (phase_minutes == 0) return {up, 0.0};
  return {up, elapsed_minutes / phase_minutes};
}

}  // namespace lua_api::time_funcs
