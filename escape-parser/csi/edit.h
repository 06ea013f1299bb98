#pragma once

// Erasing, inserting, deleting and scrolling of CSI sequences.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace escape_parser::csi {

enum class EraseInLine : std::uint8_t {
  EraseToEndOfLine = 0,
  EraseToStartOfLine = 1,
  EraseLine = 2
};

enum class EraseInDisplay : std::uint8_t {
  EraseToEndOfDisplay = 0,
  EraseToStartOfDisplay = 1,
  EraseDisplay = 2,
  EraseScrollback = 3,
};

std::string_view name_of(EraseInLine value);
std::string_view name_of(EraseInDisplay value);

class Edit {
 public:
  struct DeleteCharacter {
    std::uint32_t value = 1;
    bool operator==(const DeleteCharacter&) const = default;
  };
  struct DeleteLine {
    std::uint32_t value = 1;
    bool operator==(const DeleteLine&) const = default;
  };
  struct EraseCharacter {
    std::uint32_t value = 1;
    bool operator==(const EraseCharacter&) const = default;
  };
  struct EraseInLine {
    csi::EraseInLine value{};
    bool operator==(const EraseInLine&) const = default;
  };
  struct InsertCharacter {
    std::uint32_t value = 1;
    bool operator==(const InsertCharacter&) const = default;
  };
  struct InsertLine {
    std::uint32_t value = 1;
    bool operator==(const InsertLine&) const = default;
  };
  struct ScrollDown {
    std::uint32_t value = 1;
    bool operator==(const ScrollDown&) const = default;
  };
  struct ScrollUp {
    std::uint32_t value = 1;
    bool operator==(const ScrollUp&) const = default;
  };
  struct EraseInDisplay {
    csi::EraseInDisplay value{};
    bool operator==(const EraseInDisplay&) const = default;
  };
  struct Repeat {
    std::uint32_t value = 1;
    bool operator==(const Repeat&) const = default;
  };

  // In code order 0 to 9.
  using Variant =
      std::variant<DeleteCharacter, DeleteLine, EraseCharacter, EraseInLine, InsertCharacter,
                   InsertLine, ScrollDown, ScrollUp, EraseInDisplay, Repeat>;

  template <class T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, Edit>)Edit(T&& v)
      : value(std::forward<T>(v)) {}  // NOLINT: each variant is an Edit

  std::size_t code() const { return value.index(); }
  template <class T>
  const T* get() const {
    return std::get_if<T>(&value);
  }

  std::string debug_string() const;

  bool operator==(const Edit&) const = default;

  Variant value;
};

}  // namespace escape_parser::csi
