/*
 * Converts ESC sequences between their bytes, their EscCode and their printed names. Esc::parse()
 * packs the optional intermediate and the final byte into one 16-bit key and looks it up in
 * kCodes; a hit becomes a code, and a miss keeps the bytes as Unspecified. to_string() undoes the
 * packing, and debug_string() takes names from the same table.
 */
#include "escape-parser/esc/esc.h"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "utf8/encode.h"

namespace escape_parser {
namespace {

struct NamedCode {
  EscCode code;
  std::string_view name;
};

// Both lookups scan this table, so a code without a row prints as "?" and its bytes parse as
// Unspecified. The size has to change with the rows: too many fail to compile, while too few leave
// zeroed entries that would make the value 0 look like a known code.
constexpr std::array<NamedCode, 42> kCodes = {{
    {EscCode::DecBackIndex, "DecBackIndex"},
    {EscCode::DecSaveCursorPosition, "DecSaveCursorPosition"},
    {EscCode::DecRestoreCursorPosition, "DecRestoreCursorPosition"},
    {EscCode::DecApplicationKeyPad, "DecApplicationKeyPad"},
    {EscCode::DecNormalKeyPad, "DecNormalKeyPad"},
    {EscCode::Index, "Index"},
    {EscCode::NextLine, "NextLine"},
    {EscCode::CursorPositionLowerLeft, "CursorPositionLowerLeft"},
    {EscCode::HorizontalTabSet, "HorizontalTabSet"},
    {EscCode::ReverseIndex, "ReverseIndex"},
    {EscCode::SingleShiftG2, "SingleShiftG2"},
    {EscCode::SingleShiftG3, "SingleShiftG3"},
    {EscCode::StartOfGuardedArea, "StartOfGuardedArea"},
    {EscCode::EndOfGuardedArea, "EndOfGuardedArea"},
    {EscCode::StartOfString, "StartOfString"},
    {EscCode::ReturnTerminalId, "ReturnTerminalId"},
    {EscCode::StringTerminator, "StringTerminator"},
    {EscCode::PrivacyMessage, "PrivacyMessage"},
    {EscCode::ApplicationProgramCommand, "ApplicationProgramCommand"},
    {EscCode::FullReset, "FullReset"},
    {EscCode::TmuxTitle, "TmuxTitle"},
    {EscCode::DecDoubleHeightTopHalfLine, "DecDoubleHeightTopHalfLine"},
    {EscCode::DecDoubleHeightBottomHalfLine, "DecDoubleHeightBottomHalfLine"},
    {EscCode::DecSingleWidthLine, "DecSingleWidthLine"},
    {EscCode::DecDoubleWidthLine, "DecDoubleWidthLine"},
    {EscCode::DecScreenAlignmentDisplay, "DecScreenAlignmentDisplay"},
    {EscCode::DecLineDrawingG0, "DecLineDrawingG0"},
    {EscCode::UkCharacterSetG0, "UkCharacterSetG0"},
    {EscCode::AsciiCharacterSetG0, "AsciiCharacterSetG0"},
    {EscCode::DecLineDrawingG1, "DecLineDrawingG1"},
    {EscCode::UkCharacterSetG1, "UkCharacterSetG1"},
    {EscCode::AsciiCharacterSetG1, "AsciiCharacterSetG1"},
    {EscCode::ApplicationModeArrowUpPress, "ApplicationModeArrowUpPress"},
    {EscCode::ApplicationModeArrowDownPress, "ApplicationModeArrowDownPress"},
    {EscCode::ApplicationModeArrowRightPress, "ApplicationModeArrowRightPress"},
    {EscCode::ApplicationModeArrowLeftPress, "ApplicationModeArrowLeftPress"},
    {EscCode::ApplicationModeEndPress, "ApplicationModeEndPress"},
    {EscCode::ApplicationModeHomePress, "ApplicationModeHomePress"},
    {EscCode::F1Press, "F1Press"},
    {EscCode::F2Press, "F2Press"},
    {EscCode::F3Press, "F3Press"},
    {EscCode::F4Press, "F4Press"},
}};

// Takes the byte as a code point, so a value above 0x7F becomes two bytes of output.
void append_char(std::string& out, std::uint8_t byte) { utf8::append(out, byte); }

std::string quoted(std::uint8_t byte) {
  std::string out = "'";
  append_char(out, byte);
  return out + "'";
}

}  // namespace

std::string_view esc_code_name(EscCode code) {
  for (const NamedCode& named : kCodes) {
    if (named.code == code) return named.name;
  }
  return "?";
}

// Searches the table instead of casting, because a cast would accept any 16-bit number, with or
// without an enumerator.
std::optional<EscCode> esc_code_from_value(std::uint16_t value) {
  for (const NamedCode& named : kCodes) {
    if (std::to_underlying(named.code) == value) return named.code;
  }
  return std::nullopt;
}

Esc Esc::parse(std::optional<std::uint8_t> intermediate, std::uint8_t control) {
  // '(' (0x28) and 'B' (0x42) give 0x2842; 'c' without an intermediate gives 0x63. A zero
  // intermediate yields the same key as none.
  const std::uint16_t key = static_cast<std::uint16_t>(intermediate.value_or(0) << 8 | control);
  if (auto code = esc_code_from_value(key)) return Esc(*code);
  // Keeps the optional as it came, so a missing intermediate stays distinct from a zero byte,
  // which the key cannot express.
  return Esc(Unspecified{intermediate, control});
}

std::string Esc::to_string() const {
  std::string out = "\x1b";
  if (const EscCode* c = code()) {
    const auto v = std::to_underlying(*c);
    // The high byte is the intermediate and has to be written first: 0x2338 gives '#' and then
    // '8'. For 0x63 it is zero and must be skipped, or a NUL would land between ESC and 'c'.
    if (v > 0xFF) append_char(out, static_cast<std::uint8_t>(v >> 8));
    append_char(out, static_cast<std::uint8_t>(v & 0xFF));
  } else {
    // The variant has just two alternatives, so with code() null this pointer cannot be null.
    const Unspecified& u = *unspecified();
    if (u.intermediate) append_char(out, *u.intermediate);
    append_char(out, u.control);
  }
  return out;
}

std::string Esc::debug_string() const {
  if (const EscCode* c = code()) return fmt::format("Code({})", esc_code_name(*c));
  const Unspecified& u = *unspecified();
  return fmt::format("Unspecified {{ intermediate: {}, control: {} }}",
                     u.intermediate ? "Some(" + quoted(*u.intermediate) + ")" : "None",
                     quoted(u.control));
}

}  // namespace escape_parser
