/*
 * Converts font weights between numbers, names and dynamic values, with one name table serving
 * both directions. Text goes through the name lookup alone, so the string "400" is refused, while
 * unsigned, signed and floating-point numbers end in one range check. Writing prefers the name and
 * falls back to the number.
 */
#include "config/appearance/font-weight.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace config {

namespace {

struct NamedWeight {
  std::string_view name;
  std::uint16_t value;
};

// Names and values are each unique here, so the two lookups invert each other. With two names for
// one value, both would read but only the earlier would be written.
constexpr NamedWeight kWeightNames[] = {
    {"Thin", 100}, {"ExtraLight", 200}, {"Light", 300},  {"DemiLight", 350},
    {"Book", 380}, {"Regular", 400},    {"Medium", 500}, {"DemiBold", 600},
    {"Bold", 700}, {"ExtraBold", 800},  {"Black", 900},  {"ExtraBlack", 1000},
};

constexpr std::string_view kTypeName = "FontWeight";

// Takes the full 64-bit number so that the range is checked before narrowing; cast first, 65536
// would wrap to 0.
std::expected<FontWeight, dynamic_value::Error> from_number(std::uint64_t n) {
  if (n < 1 || n > std::numeric_limits<std::uint16_t>::max()) {
    return std::unexpected(dynamic_value::Error::messagef("invalid font weight {}", n));
  }
  return FontWeight(static_cast<std::uint16_t>(n));
}

}  // namespace

std::optional<std::string_view> FontWeight::name() const {
  for (const NamedWeight& named : kWeightNames) {
    if (named.value == value_) return named.name;
  }
  return std::nullopt;
}

std::optional<FontWeight> FontWeight::from_name(std::string_view name) {
  for (const NamedWeight& named : kWeightNames) {
    if (named.name == name) return FontWeight(named.value);
  }
  return std::nullopt;
}

std::string FontWeight::display_text() const {
  if (auto named = name()) return fmt::format("\"{}\"", *named);
  return std::to_string(value_);
}

std::expected<FontWeight, dynamic_value::Error> FontWeight::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions&) {
  using dynamic_value::Error;
  if (const std::string* text = value.as_string()) {
    if (auto named = from_name(*text)) return *named;
    return std::unexpected(Error::messagef("invalid font weight {}", *text));
  }
  if (const std::uint64_t* n = value.as_u64()) return from_number(*n);
  if (const std::int64_t* n = value.as_i64(); n && *n >= 0) {
    return from_number(static_cast<std::uint64_t>(*n));
  }
  if (const double* d = value.as_f64()) {
    // Compared in floating point; 2^64 itself saturates to the largest
    // unsigned number, which is then out of range.
    constexpr double kTwoTo64 = 18446744073709551616.0;
    // The bounds come before the cast because converting an out-of-range double to an integer is
    // undefined. 400.0 passes; 400.5 leaves 0.5, and NaN fails the comparisons, so both get the
    // conversion error.
    if (*d >= 0.0 && *d <= kTwoTo64 && *d - std::trunc(*d) == 0.0) {
      return from_number(*d >= kTwoTo64 ? std::numeric_limits<std::uint64_t>::max()
                                        : static_cast<std::uint64_t>(*d));
    }
  }
  return std::unexpected(Error::no_conversion(value.variant_name(), kTypeName));
}

dynamic_value::Value FontWeight::to_dynamic() const {
  if (auto named = name()) return dynamic_value::Value(*named);
  return dynamic_value::Value(static_cast<std::uint64_t>(value_));
}

void FontWeight::debug(dynamic_value::DebugWriter& writer) const {
  writer.tuple(kTypeName, value_);
}

}  // namespace config
