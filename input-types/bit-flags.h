#pragma once

// The operations shared by the small bit-set types (Modifiers,
// KeyboardLedState, MouseButtonSet, KeyboardProtocolFlags,
// WindowDecorationFlags). Each type names its flags as static constants.

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace input_types {

template <class Derived, std::unsigned_integral Bits>
class BitFlags {
 public:
  using bits_type = Bits;

  constexpr BitFlags() = default;

  // Keeps every bit, named or not: the wire and the caller decide.
  static constexpr Derived from_bits(Bits bits) {
    Derived flags;
    flags.bits_ = bits;
    return flags;
  }

  // Drops the bits that no flag names (Derived::kKnownBits).
  static constexpr Derived from_bits_truncate(Bits bits) {
    return from_bits(static_cast<Bits>(bits & Derived::kKnownBits));
  }

  constexpr Bits bits() const { return bits_; }
  constexpr bool is_empty() const { return bits_ == 0; }
  // True when every bit of `other` is set (true for an empty `other`).
  constexpr bool contains(Derived other) const { return (bits_ & other.bits_) == other.bits_; }
  constexpr bool intersects(Derived other) const { return (bits_ & other.bits_) != 0; }
  constexpr void insert(Derived other) { bits_ = static_cast<Bits>(bits_ | other.bits_); }
  constexpr void remove(Derived other) { bits_ = static_cast<Bits>(bits_ & ~other.bits_); }

  friend constexpr Derived operator|(Derived a, Derived b) {
    return from_bits(static_cast<Bits>(a.bits() | b.bits()));
  }
  friend constexpr Derived operator&(Derived a, Derived b) {
    return from_bits(static_cast<Bits>(a.bits() & b.bits()));
  }
  // The bits of `a` that are not in `b`.
  friend constexpr Derived operator-(Derived a, Derived b) {
    return from_bits(static_cast<Bits>(a.bits() & ~b.bits()));
  }
  friend constexpr Derived& operator|=(Derived& a, Derived b) {
    a.insert(b);
    return a;
  }
  friend constexpr bool operator==(Derived a, Derived b) { return a.bits() == b.bits(); }

 private:
  Bits bits_ = 0;
};

// One named flag of a bit set, for the debug texts.
struct FlagName {
  std::uint32_t bits;
  std::string_view name;
};

// The diagnostic form: the names of the set flags (all bits of a name must be
// set) in table order joined by " | ", then the bits no listed name covers as
// "0x" and lower-case hexadecimal digits; `empty_text` for no bits at all.
std::string flags_debug_text(std::uint32_t bits, std::span<const FlagName> names,
                             std::string_view empty_text);

}  // namespace input_types
