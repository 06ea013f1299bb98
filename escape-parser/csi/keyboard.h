#pragma once

// The progressive keyboard protocol's stack of enhancement flags.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "input-types/keyboard-protocol-flags.h"

namespace escape_parser::csi {

// Values are the protocol's mode numbers.
enum class KittyKeyboardMode : std::uint8_t { AssignAll = 1, SetSpecified = 2, ClearSpecified = 3 };

std::string_view name_of(KittyKeyboardMode mode);

class Keyboard {
 public:
  struct SetKittyState {
    input_types::KeyboardProtocolFlags flags;
    KittyKeyboardMode mode = KittyKeyboardMode::AssignAll;
    bool operator==(const SetKittyState&) const = default;
  };
  struct PushKittyState {
    input_types::KeyboardProtocolFlags flags;
    KittyKeyboardMode mode = KittyKeyboardMode::AssignAll;
    bool operator==(const PushKittyState&) const = default;
  };
  // The number of entries to pop.
  struct PopKittyState {
    std::uint32_t value = 1;
    bool operator==(const PopKittyState&) const = default;
  };
  struct QueryKittySupport {
    bool operator==(const QueryKittySupport&) const = default;
  };
  struct ReportKittyState {
    input_types::KeyboardProtocolFlags value;
    bool operator==(const ReportKittyState&) const = default;
  };

  using Variant = std::variant<SetKittyState, PushKittyState, PopKittyState, QueryKittySupport,
                               ReportKittyState>;

  template <class T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, Keyboard>)Keyboard(T&& v)
      : value(std::forward<T>(v)) {}  // NOLINT: each variant is a Keyboard

  template <class T>
  const T* get() const {
    return std::get_if<T>(&value);
  }

  std::string debug_string() const;
  bool operator==(const Keyboard&) const = default;

  Variant value;
};

}  // namespace escape_parser::csi
