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
  constexpr CsiParam() : CsiParam(Kind::Integer, 0) {}

  static constexpr CsiParam Integer(std::int64_t value) { return CsiParam(Kind::Integer, value); }
  static constexpr CsiParam P(std::uint8_t byte) { return CsiParam(Kind::P, byte); }

  constexpr Kind kind() const { return kind_; }
  constexpr bool is_integer() const { return kind_ == Kind::Integer; }
  constexpr bool is_p() const { return kind_ == Kind::P; }
  constexpr std::optional<std::int64_t> as_integer() const {
    return is_integer() ? std::optional(value_) : std::nullopt;
  }
  constexpr std::optional<std::uint8_t> as_p() const {
    return is_p() ? std::optional(static_cast<std::uint8_t>(value_)) : std::nullopt;
  }
  constexpr bool is_byte(std::uint8_t byte) const { return is_p() && value_ == byte; }

  // The number in decimal, or the byte as a character.
  std::string to_string() const;
  // "Integer(5)" or "P(;)".
  std::string debug_string() const;

  friend constexpr bool operator==(const CsiParam&, const CsiParam&) = default;

 private:
  constexpr CsiParam(Kind kind, std::int64_t value) : kind_(kind), value_(value) {}

  Kind kind_;
  std::int64_t value_;
};

}  // namespace escape_parser

template <>
struct fmt::formatter<escape_parser::CsiParam> : fmt::formatter<std::string_view> {
  auto format(const escape_parser::CsiParam& param, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(param.to_string(), ctx);
  }
};
