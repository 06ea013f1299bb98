#pragma once

// One entry of a collected CSI parameter list: a number built from decimal
// digits, or one non-digit byte kept in order (the separators ";" and ":",
// private markers such as "?" and intermediates such as "$" or space).
// ESC [ ? 1 ; 2 h collects as P(?), Integer(1), P(;), Integer(2).

#include <cstdint>
#include <optional>
#include <string>

#include <fmt/format.h>

namespace escape_parser {

class CsiParam {
 public:
  enum class Kind : std::uint8_t { Integer, P };

  // Integer(0); lets lists of entries live in fixed arrays.
  constexpr CsiParam() : value_(0) {}

  // The value is never negative: numbers are read from decimal digits and
  // saturate at the largest value.
  static constexpr CsiParam Integer(std::int64_t value) { return CsiParam(value); }
  static constexpr CsiParam P(std::uint8_t byte) { return CsiParam(~std::int64_t{byte}); }

  constexpr Kind kind() const { return is_p() ? Kind::P : Kind::Integer; }
  constexpr bool is_integer() const { return value_ >= 0; }
  constexpr bool is_p() const { return value_ < 0; }
  constexpr std::optional<std::int64_t> as_integer() const {
    return is_integer() ? std::optional(value_) : std::nullopt;
  }
  constexpr std::optional<std::uint8_t> as_p() const {
    return is_p() ? std::optional(static_cast<std::uint8_t>(~value_)) : std::nullopt;
  }
  constexpr bool is_byte(std::uint8_t byte) const { return value_ == ~std::int64_t{byte}; }

  // The number in decimal, or the byte as a character.
  std::string to_string() const;
  // "Integer(5)" or "P(;)".
  std::string debug_string() const;

  friend constexpr bool operator==(const CsiParam&, const CsiParam&) = default;

 private:
  constexpr explicit CsiParam(std::int64_t value) : value_(value) {}

  // A number as it is, a byte as its complement: one word per entry keeps
  // collecting a list to one store each.
  std::int64_t value_;
};

static_assert(sizeof(CsiParam) == sizeof(std::int64_t));

}  // namespace escape_parser

template <>
struct fmt::formatter<escape_parser::CsiParam> : fmt::formatter<std::string_view> {
  auto format(const escape_parser::CsiParam& param, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(param.to_string(), ctx);
  }
};
