#include "dynamic-value/convert.h"

#include <cfloat>
#include <cmath>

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

std::string utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
      out += static_cast<char>(b0);
      ++i;
      continue;
    }
    // Accepted ranges of the second byte follow the UTF-8 table, so overlong
    // forms and surrogates are refused at the earliest byte; each maximal
    // invalid prefix becomes one U+FFFD.
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2;
    } else if (b0 == 0xE0) {
      len = 3, lo = 0xA0;
    } else if (b0 >= 0xE1 && b0 <= 0xEC) {
      len = 3;
    } else if (b0 == 0xED) {
      len = 3, hi = 0x9F;
    } else if (b0 >= 0xEE && b0 <= 0xEF) {
      len = 3;
    } else if (b0 == 0xF0) {
      len = 4, lo = 0x90;
    } else if (b0 >= 0xF1 && b0 <= 0xF3) {
      len = 4;
    } else if (b0 == 0xF4) {
      len = 4, hi = 0x8F;
    }
    std::size_t good = 1;
    if (len > 0) {
      while (good < len && i + good < s.size()) {
        const auto b = static_cast<unsigned char>(s[i + good]);
        const unsigned char min = good == 1 ? lo : 0x80;
        const unsigned char max = good == 1 ? hi : 0xBF;
        if (b < min || b > max) break;
        ++good;
      }
    }
    if (len > 0 && good == len) {
      out.append(s.substr(i, len));
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += good;
  }
  return out;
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
  const std::string text = utf8_lossy(*s);
  const auto b0 = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
  const std::size_t len = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
  if (text.empty() || text.size() != len) {
    return std::unexpected(Error::char_from_wrong_sized_string());
  }
  char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (text[k] & 0x3F);
  return cp;
}

Value ToDynamic<char32_t>::to_dynamic(char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return Value(std::move(out));
}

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

}  // namespace dynamic_value
