#pragma once

// Helpers of the time tests: instants from calendar fields, and a guard
// that sets TZ for one test and restores the earlier value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lua-api/time-funcs/instant.h"
#include "startup-env/environment.h"

namespace lua_api::time_funcs::test {

inline Instant utc(std::int64_t year, unsigned month, unsigned day, unsigned hour = 0,
                   unsigned minute = 0, unsigned second = 0, std::uint32_t nanos = 0) {
  return Instant{days_from_civil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second,
                 nanos};
}

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(std::string_view zone) : saved_(startup_env::env_get("TZ")) {
    startup_env::env_set("TZ", zone);
  }
  ~ScopedTimeZone() {
    if (saved_) {
      startup_env::env_set("TZ", *saved_);
    } else {
      startup_env::env_unset("TZ");
    }
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace lua_api::time_funcs::test
