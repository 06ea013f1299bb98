#pragma once

// The two- and three-character ESC sequences the system understands: decoding
// what the state machine reports, and writing a sequence back as bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace escape_parser {

// The intermediate byte in the high byte (0 when there is none) and the final
// byte in the low byte.
enum class EscCode : std::uint16_t {
  DecBackIndex = 0x36,
  DecSaveCursorPosition = 0x37,
  DecRestoreCursorPosition = 0x38,
  DecApplicationKeyPad = 0x3D,
  DecNormalKeyPad = 0x3E,
  Index = 0x44,
  NextLine = 0x45,
  CursorPositionLowerLeft = 0x46,
  HorizontalTabSet = 0x48,
  ReverseIndex = 0x4D,
  SingleShiftG2 = 0x4E,
  SingleShiftG3 = 0x4F,
  StartOfGuardedArea = 0x56,
  EndOfGuardedArea = 0x57,
  StartOfString = 0x58,
  ReturnTerminalId = 0x5A,
  StringTerminator = 0x5C,
  PrivacyMessage = 0x5E,
  ApplicationProgramCommand = 0x5F,
  FullReset = 0x63,
  TmuxTitle = 0x6B,
  DecDoubleHeightTopHalfLine = 0x2333,
  DecDoubleHeightBottomHalfLine = 0x2334,
  DecSingleWidthLine = 0x2335,
  DecDoubleWidthLine = 0x2336,
  DecScreenAlignmentDisplay = 0x2338,
  DecLineDrawingG0 = 0x2830,
  UkCharacterSetG0 = 0x2841,
  AsciiCharacterSetG0 = 0x2842,
  DecLineDrawingG1 = 0x2930,
  UkCharacterSetG1 = 0x2941,
  AsciiCharacterSetG1 = 0x2942,
  // Written by key encoders; "O" never arrives as an intermediate from parsing.
  ApplicationModeArrowUpPress = 0x4F41,
  ApplicationModeArrowDownPress = 0x4F42,
  ApplicationModeArrowRightPress = 0x4F43,
  ApplicationModeArrowLeftPress = 0x4F44,
  ApplicationModeEndPress = 0x4F46,
  ApplicationModeHomePress = 0x4F48,
  F1Press = 0x4F50,
  F2Press = 0x4F51,
  F3Press = 0x4F52,
  F4Press = 0x4F53,
};

std::string_view esc_code_name(EscCode code);
std::optional<EscCode> esc_code_from_value(std::uint16_t value);

class Esc {
 public:
  // An ESC sequence that has no EscCode.
  struct Unspecified {
    std::optional<std::uint8_t> intermediate;
    std::uint8_t control;
    friend bool operator==(const Unspecified&, const Unspecified&) = default;
  };

  // Implicit: a code or an unspecified sequence is an Esc.
  Esc(EscCode code) : value_(code) {}
  Esc(Unspecified unspecified) : value_(unspecified) {}

  // The parser passes the intermediate only when the sequence had exactly one.
  static Esc parse(std::optional<std::uint8_t> intermediate, std::uint8_t control);

  const EscCode* code() const { return std::get_if<EscCode>(&value_); }
  const Unspecified* unspecified() const { return std::get_if<Unspecified>(&value_); }

  // The sequence as characters, ESC first.
  std::string to_string() const;
  // "Code(FullReset)" or "Unspecified { intermediate: Some('('), control: 'C' }".
  std::string debug_string() const;

  friend bool operator==(const Esc&, const Esc&) = default;

 private:
  std::variant<Unspecified, EscCode> value_;
};

}  // namespace escape_parser
