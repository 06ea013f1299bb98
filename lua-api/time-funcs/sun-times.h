#pragma once

// Sunrise and sunset for a place from the sunrise equation: the hour angle
// at which the sun's centre stands 50 arcminutes below the horizon, from a
// low-precision solar position. The day reported is the solar day whose
// noon at the place lies nearest to the instant.

#include <variant>

#include "lua-api/time-funcs/instant.h"

namespace lua_api::time_funcs {

struct SunNeverRises {};
struct SunNeverSets {};
struct SunRiseAndSet {
  Instant rise;
  Instant set;
};
using SunDay = std::variant<SunNeverRises, SunNeverSets, SunRiseAndSet>;

// Latitude in degrees north, longitude in degrees east.
SunDay sun_day(const Instant& instant, double latitude, double longitude);

struct SunState {
  bool up;
  double progression;  // of the current day or night, 0 to 1
};

// Where `instant` stands in the day of `day`.
SunState sun_state(const Instant& instant, const SunDay& day);

}  // namespace lua_api::time_funcs
