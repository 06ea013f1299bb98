#include "gui/stats/duration-text.h"

#include <fmt/format.h>

namespace gui::stats {
namespace {

// Whole units, then "." and the fraction to `digits` digits without
// trailing zeros (no point when it is zero).
std::string with_fraction(std::uint64_t whole, std::uint64_t fraction, int digits, const char* unit) {
  std::string text = fmt::format("{}", whole);
  if (fraction != 0) {
    std::string digits_text = fmt::format("{:0{}}", fraction, digits);
    while (digits_text.back() == '0') digits_text.pop_back();
    text += "." + digits_text;
  }
  return text + unit;
}

}  // namespace

std::string duration_text(std::uint64_t nanoseconds) {
  const std::uint64_t seconds = nanoseconds / 1'000'000'000;
  const std::uint64_t rest = nanoseconds % 1'000'000'000;
  if (seconds > 0) return with_fraction(seconds, rest, 9, "s");
  if (rest >= 1'000'000) return with_fraction(rest / 1'000'000, rest % 1'000'000, 6, "ms");
  if (rest >= 1'000) return with_fraction(rest / 1'000, rest % 1'000, 3, "µs");
  return fmt::format("{}ns", rest);
}

}  // namespace gui::stats
