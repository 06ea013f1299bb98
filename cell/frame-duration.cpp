/*
 * Converts frame durations from floating-point seconds and to milliseconds or text, clamping at
 * the ends of the range instead of wrapping.
 */
#include "cell/frame-duration.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace cell {

FrameDuration FrameDuration::max() {
  return {std::numeric_limits<std::uint64_t>::max(), 999999999u};
}

FrameDuration FrameDuration::from_secs_f64(double secs) {
  if (!(secs > 0)) return {};  // NaN and negatives
  // This is 2^64, the first double past the range of secs; casting it or anything larger to 64
  // bits would be undefined.
  if (secs >= 18446744073709551616.0) return max();
  const double whole = std::floor(secs);
  auto nanos = static_cast<std::uint64_t>(std::llround((secs - whole) * 1e9));
  auto s = static_cast<std::uint64_t>(whole);
  // Rounding can reach a full second: 1.9999999999 gives whole 1 and nanos 1000000000, carried
  // here to 2 s and 0 ns.
  if (nanos >= 1000000000u) {
    if (s == std::numeric_limits<std::uint64_t>::max()) return max();
    ++s;
    nanos -= 1000000000u;
  }
  return {s, static_cast<std::uint32_t>(nanos)};
}

std::uint64_t FrameDuration::as_millis_saturating() const {
  // The - 1 leaves room for the up to 999 ms that nanos adds.
  if (secs > std::numeric_limits<std::uint64_t>::max() / 1000 - 1) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return secs * 1000 + nanos / 1000000u;
}

std::string FrameDuration::debug_string() const {
  auto trimmed = [](std::uint64_t whole, std::uint64_t frac, int digits, const char* unit) {
    std::string text = fmt::format("{}", whole);
    if (frac != 0) {
      // Padding keeps the leading zeros: 1 s and 50000000 ns gives 050000000, printed as 1.05s.
      std::string f = fmt::format("{:0{}}", frac, digits);
      while (!f.empty() && f.back() == '0') f.pop_back();
      text += "." + f;
    }
    return text + unit;
  };
  if (secs > 0) return trimmed(secs, nanos, 9, "s");
  if (nanos >= 1000000u) return trimmed(nanos / 1000000u, nanos % 1000000u, 6, "ms");
  if (nanos >= 1000u) return trimmed(nanos / 1000u, nanos % 1000u, 3, "µs");
  return fmt::format("{}ns", nanos);
}

}  // namespace cell
