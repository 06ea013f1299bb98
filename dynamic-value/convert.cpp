#include "dynamic-value/convert.h"

#include <cfloat>
#include <cmath>

#include "utf8/decode.h"
#include "utf8/encode.h"

namespace dynamic_value {

namespace {

thread_local std::size_t conversion_depth = 0;

constexpr std::string_view kTooLarge = "number too large to fit in target type";
constexpr std::string_view kTooSmall = "number too small to fit in target type";

}  // namespace

NestingGuard::NestingGuard() : exceeded_(++conversion_depth > kMaxNestingDepth) {}
NestingGuard::~NestingGuard() { --conversion_depth; }

std::expected<NotNan, Error> NotNan::make(double value) {
  if (std::isnan(value)) return std::unexpected(Error::message("NotNan constructed with NaN"));
  return NotNan(value);
}

namespace detail {

std::expected<std::int64_t, Error> integer_in_range(const Value& value, std::int64_t min,
                                                    std::int64_t max, std::string_view label) {
  if (const std::int64_t* i = value.as_i64()) {
    if (*i > max) return std::unexpected(Error::message(std::string(kTooLarge)));
    if (*i < min) return std::unexpected(Error::message(std::string(kTooSmall)));
    return *i;
  }
  if (const std::uint64_t* u = value.as_u64()) {
    if (*u > static_cast<std::uint64_t>(max)) {
      return std::unexpected(Error::message(std::string(kTooLarge)));
    }
    const auto i = static_cast<std::int64_t>(*u);
    if (i < min) return std::unexpected(Error::message(std::string(kTooSmall)));
    return i;
  }
  return std::unexpected(Error::no_conversion(value.variant_name(), label));
}

std::expected<std::uint64_t, Error> unsigned_in_range(const Value& value, std::uint64_t max,
                                                      std::string_view label) {
  if (const std::uint64_t* u = value.as_u64()) {
    if (*u > max) return std::unexpected(Error::message(std::string(kTooLarge)));
    return *u;
  }
  if (const std::int64_t* i = value.as_i64()) {
    if (*i < 0) return std::unexpected(Error::message(std::string(kTooSmall)));
    if (static_cast<std::uint64_t>(*i) > max) {
      return std::unexpected(Error::message(std::string(kTooLarge)));
    }
    return static_cast<std::uint64_t>(*i);
  }
  return std::unexpected(Error::no_conversion(value.variant_name(), label));
}

std::expected<std::chrono::nanoseconds, Error> seconds_from_dynamic(const Value& value) {
  using std::chrono::nanoseconds;
  constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
  constexpr std::int64_t kMaxSeconds = std::numeric_limits<std::int64_t>::max() / kNanosPerSecond;
  auto too_large = [] {
    return std::unexpected(Error::message("duration is too large"));
  };
  auto negative = [] {
    return std::unexpected(Error::message("duration must not be negative"));
  };

  if (const std::uint64_t* u = value.as_u64()) {
    if (*u > static_cast<std::uint64_t>(kMaxSeconds)) return too_large();
    return nanoseconds(static_cast<std::int64_t>(*u) * kNanosPerSecond);
  }
  if (const std::int64_t* i = value.as_i64()) {
    if (*i < 0) return negative();
    if (*i > kMaxSeconds) return too_large();
    return nanoseconds(*i * kNanosPerSecond);
  }
  if (const double* d = value.as_f64()) {
    // Checked in floating point before any integer is made.
    if (std::isnan(*d)) return std::unexpected(Error::message("duration must not be NaN"));
    if (*d < 0) return negative();
    if (!(*d < static_cast<double>(kMaxSeconds))) return too_large();
    const double whole = std::floor(*d);
    auto secs = static_cast<std::int64_t>(whole);
    auto nanos = static_cast<std::int64_t>(std::llround((*d - whole) * 1e9));
    if (nanos >= kNanosPerSecond) {
      secs += 1;
      nanos -= kNanosPerSecond;
    }
    return nanoseconds(secs * kNanosPerSecond + nanos);
  }
  return std::unexpected(Error::no_conversion(value.variant_name(), "f64"));
}

}  // namespace detail

std::expected<bool, Error> FromDynamic<bool>::from_dynamic(const Value& value,
                                                           const ConversionOptions&) {
  if (const bool* b = value.as_bool()) return *b;
  return std::unexpected(Error::no_conversion(value.variant_name(), "bool"));
}

std::expected<std::string, Error> FromDynamic<std::string>::from_dynamic(
    const Value& value, const ConversionOptions&) {
  if (const std::string* s = value.as_string()) return *s;
  return std::unexpected(Error::no_conversion(value.variant_name(), "String"));
}

std::expected<char32_t, Error> FromDynamic<char32_t>::from_dynamic(const Value& value,
                                                                   const ConversionOptions&) {
  const std::string* s = value.as_string();
  if (!s) return std::unexpected(Error::no_conversion(value.variant_name(), "char"));
  // Bytes that are not UTF-8 read as U+FFFD, so "\xff" is one character.
  const std::optional<char32_t> c = utf8::single_scalar(utf8::replace_invalid(*s));
  if (!c) return std::unexpected(Error::char_from_wrong_sized_string());
  return *c;
}

Value ToDynamic<char32_t>::to_dynamic(char32_t c) { return Value(utf8::encode(c)); }

std::expected<std::filesystem::path, Error> FromDynamic<std::filesystem::path>::from_dynamic(
    const Value& value, const ConversionOptions&) {
  if (const std::string* s = value.as_string()) return std::filesystem::path(*s);
  return std::unexpected(Error::no_conversion(value.variant_name(), kPathLabel));
}

namespace {
std::expected<double, Error> number_as_double(const Value& value, std::string_view label) {
  if (const double* d = value.as_f64()) return *d;
  if (const std::uint64_t* u = value.as_u64()) return static_cast<double>(*u);
  if (const std::int64_t* i = value.as_i64()) return static_cast<double>(*i);
  return std::unexpected(Error::no_conversion(value.variant_name(), label));
}
}  // namespace

std::expected<double, Error> FromDynamic<double>::from_dynamic(const Value& value,
                                                               const ConversionOptions&) {
  return number_as_double(value, "f64");
}

std::expected<float, Error> FromDynamic<float>::from_dynamic(const Value& value,
                                                             const ConversionOptions&) {
  // Integers go straight to float: through double they could round twice.
  if (const std::uint64_t* u = value.as_u64()) return static_cast<float>(*u);
  if (const std::int64_t* i = value.as_i64()) return static_cast<float>(*i);
  auto d = number_as_double(value, "f32");
  if (!d) return std::unexpected(std::move(d.error()));
  if (std::isfinite(*d) && std::fabs(*d) > static_cast<double>(FLT_MAX)) {
    // A double beyond the float range is undefined to convert; round by hand:
    // from FLT_MAX plus half a unit in the last place upwards it is infinity.
    const double halfway = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    const float magnitude = std::fabs(*d) >= halfway ? HUGE_VALF : FLT_MAX;
    return std::signbit(*d) ? -magnitude : magnitude;
  }
  return static_cast<float>(*d);
}

std::expected<NotNan, Error> FromDynamic<NotNan>::from_dynamic(const Value& value,
                                                               const ConversionOptions&) {
  auto d = number_as_double(value, "f64");
  if (!d) return std::unexpected(std::move(d.error()));
  return NotNan::make(*d);
}

std::expected<std::size_t, Error> usize_from_dynamic(const Value& value,
                                                     const ConversionOptions&) {
  auto n = detail::unsigned_in_range(value, std::numeric_limits<std::size_t>::max(), kUsizeLabel);
  if (!n) return std::unexpected(std::move(n.error()));
  return static_cast<std::size_t>(*n);
}

std::expected<std::optional<std::size_t>, Error> optional_usize_from_dynamic(
    const Value& value, const ConversionOptions& options) {
  if (value.is_null()) return std::optional<std::size_t>();
  auto n = usize_from_dynamic(value, options);
  if (!n) return std::unexpected(std::move(n.error()));
  return std::optional<std::size_t>(*n);
}

}  // namespace dynamic_value
