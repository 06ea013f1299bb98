#pragma once

// The weight of a requested font, from 1 to 65535 (400 regular, 700 bold).
// Configured as one of twelve names ("Thin" ... "ExtraBlack") or a number;
// written back as the name where the weight has one.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace config {

class FontWeight {
 public:
  static const FontWeight kThin;
  static const FontWeight kExtraLight;
  static const FontWeight kLight;
  static const FontWeight kDemiLight;
  static const FontWeight kBook;
  static const FontWeight kRegular;
  static const FontWeight kMedium;
  static const FontWeight kDemiBold;
  static const FontWeight kBold;
  static const FontWeight kExtraBold;
  static const FontWeight kBlack;
  static const FontWeight kExtraBlack;

  constexpr FontWeight() = default;  // Regular
  constexpr explicit FontWeight(std::uint16_t value) : value_(value) {}

  constexpr std::uint16_t value() const { return value_; }
  // The name of one of the twelve named weights.
  std::optional<std::string_view> name() const;
  // The weight of a name, matched exactly.
  static std::optional<FontWeight> from_name(std::string_view name);

  // The name between double quotes, or the bare number.
  std::string display_text() const;

  // A name, or a whole number from 1 to 65535 (also as a float without a
  // fraction); anything else fails with "invalid font weight {}" or, for
  // negative numbers, fractions and other kinds, no conversion.
  static std::expected<FontWeight, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  // The name as a String, else the number as U64.
  dynamic_value::Value to_dynamic() const;
  // FontWeight(400)
  void debug(dynamic_value::DebugWriter& writer) const;

  friend constexpr auto operator<=>(FontWeight, FontWeight) = default;

 private:
  std::uint16_t value_ = 400;
};

inline constexpr FontWeight FontWeight::kThin{100};
inline constexpr FontWeight FontWeight::kExtraLight{200};
inline constexpr FontWeight FontWeight::kLight{300};
inline constexpr FontWeight FontWeight::kDemiLight{350};
inline constexpr FontWeight FontWeight::kBook{380};
inline constexpr FontWeight FontWeight::kRegular{400};
inline constexpr FontWeight FontWeight::kMedium{500};
inline constexpr FontWeight FontWeight::kDemiBold{600};
inline constexpr FontWeight FontWeight::kBold{700};
inline constexpr FontWeight FontWeight::kExtraBold{800};
inline constexpr FontWeight FontWeight::kBlack{900};
inline constexpr FontWeight FontWeight::kExtraBlack{1000};

}  // namespace config
