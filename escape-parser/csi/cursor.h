#pragma once

// Cursor motion, tab stops, margins and the cursor style of CSI sequences.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace escape_parser::csi {

// A 1-based row, column or margin as the sequence gives it.
struct OneBased {
  std::uint32_t value = 1;
  bool operator==(const OneBased&) const = default;
};

// The largest margin: "to the last row or column".
inline constexpr std::uint32_t kMaxOneBased = std::numeric_limits<std::uint32_t>::max();

enum class TabulationClear : std::uint8_t {
  ClearCharacterTabStopAtActivePosition = 0,
  ClearLineTabStopAtActiveLine = 1,
  ClearCharacterTabStopsAtActiveLine = 2,
  ClearAllCharacterTabStops = 3,
  ClearAllLineTabStops = 4,
  ClearAllTabStops = 5,
};

enum class CursorTabulationControl : std::uint8_t {
  SetCharacterTabStopAtActivePosition = 0,
  SetLineTabStopAtActiveLine = 1,
  ClearCharacterTabStopAtActivePosition = 2,
  ClearLineTabstopAtActiveLine = 3,
  ClearAllCharacterTabStopsAtActiveLine = 4,
  ClearAllCharacterTabStops = 5,
  ClearAllLineTabStops = 6,
};

// The DECSCUSR shape.
enum class CursorStyle : std::uint8_t {
  Default = 0,
  BlinkingBlock = 1,
  SteadyBlock = 2,
  BlinkingUnderline = 3,
  SteadyUnderline = 4,
  BlinkingBar = 5,
  SteadyBar = 6,
};

std::string_view name_of(TabulationClear value);
std::string_view name_of(CursorTabulationControl value);
std::string_view name_of(CursorStyle value);

class Cursor {
 public:
  // Counts are at least 1 when decoded.
  struct BackwardTabulation {
    std::uint32_t value = 1;
    bool operator==(const BackwardTabulation&) const = default;
  };
  struct TabulationClear {
    csi::TabulationClear value{};
    bool operator==(const TabulationClear&) const = default;
  };
  struct CharacterAbsolute {
    OneBased value;
    bool operator==(const CharacterAbsolute&) const = default;
  };
  struct CharacterPositionAbsolute {
    OneBased value;
    bool operator==(const CharacterPositionAbsolute&) const = default;
  };
  struct CharacterPositionBackward {
    std::uint32_t value = 1;
    bool operator==(const CharacterPositionBackward&) const = default;
  };
  struct CharacterPositionForward {
    std::uint32_t value = 1;
    bool operator==(const CharacterPositionForward&) const = default;
  };
  struct CharacterAndLinePosition {
    OneBased line;
    OneBased col;
    bool operator==(const CharacterAndLinePosition&) const = default;
  };
  struct LinePositionAbsolute {
    std::uint32_t value = 1;
    bool operator==(const LinePositionAbsolute&) const = default;
  };
  struct LinePositionBackward {
    std::uint32_t value = 1;
    bool operator==(const LinePositionBackward&) const = default;
  };
  struct LinePositionForward {
    std::uint32_t value = 1;
    bool operator==(const LinePositionForward&) const = default;
  };
  struct ForwardTabulation {
    std::uint32_t value = 1;
    bool operator==(const ForwardTabulation&) const = default;
  };
  struct NextLine {
    std::uint32_t value = 1;
    bool operator==(const NextLine&) const = default;
  };
  struct PrecedingLine {
    std::uint32_t value = 1;
    bool operator==(const PrecedingLine&) const = default;
  };
  struct ActivePositionReport {
    OneBased line;
    OneBased col;
    bool operator==(const ActivePositionReport&) const = default;
  };
  struct RequestActivePositionReport {
    bool operator==(const RequestActivePositionReport&) const = default;
  };
  struct SaveCursor {
    bool operator==(const SaveCursor&) const = default;
  };
  struct RestoreCursor {
    bool operator==(const RestoreCursor&) const = default;
  };
  struct TabulationControl {
    CursorTabulationControl value{};
    bool operator==(const TabulationControl&) const = default;
  };
  struct Left {
    std::uint32_t value = 1;
    bool operator==(const Left&) const = default;
  };
  struct Down {
    std::uint32_t value = 1;
    bool operator==(const Down&) const = default;
  };
  struct Right {
    std::uint32_t value = 1;
    bool operator==(const Right&) const = default;
  };
  struct Position {
    OneBased line;
    OneBased col;
    bool operator==(const Position&) const = default;
  };
  struct Up {
    std::uint32_t value = 1;
    bool operator==(const Up&) const = default;
  };
  struct LineTabulation {
    std::uint32_t value = 1;
    bool operator==(const LineTabulation&) const = default;
  };
  struct SetTopAndBottomMargins {
    OneBased top;
    OneBased bottom;
    bool operator==(const SetTopAndBottomMargins&) const = default;
  };
  struct SetLeftAndRightMargins {
    OneBased left;
    OneBased right;
    bool operator==(const SetLeftAndRightMargins&) const = default;
  };
  struct CursorStyle {
    csi::CursorStyle value{};
    bool operator==(const CursorStyle&) const = default;
  };

  // In code order 0 to 26.
  using Variant =
      std::variant<BackwardTabulation, TabulationClear, CharacterAbsolute,
                   CharacterPositionAbsolute, CharacterPositionBackward, CharacterPositionForward,
                   CharacterAndLinePosition, LinePositionAbsolute, LinePositionBackward,
                   LinePositionForward, ForwardTabulation, NextLine, PrecedingLine,
                   ActivePositionReport, RequestActivePositionReport, SaveCursor, RestoreCursor,
                   TabulationControl, Left, Down, Right, Position, Up, LineTabulation,
                   SetTopAndBottomMargins, SetLeftAndRightMargins, CursorStyle>;

  template <class T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, Cursor>)Cursor(T&& v)
      : value(std::forward<T>(v)) {}  // NOLINT: each variant is a Cursor

  std::size_t code() const { return value.index(); }
  template <class T>
  const T* get() const {
    return std::get_if<T>(&value);
  }

  // "Up(5)", "Position { line: 1, col: 2 }".
  std::string debug_string() const;

  bool operator==(const Cursor&) const = default;

  Variant value;
};

}  // namespace escape_parser::csi
