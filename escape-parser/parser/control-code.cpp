/*
 * Maps bytes to control codes and codes to their names through two 32-entry tables, one for each
 * control range. The second table also decides which high bytes are codes at all, because the byte
 * lookup refuses those whose name is empty.
 */
#include "escape-parser/parser/control-code.h"

#include <array>

namespace escape_parser {
namespace {

// Indexed by the byte itself, so the order must follow the enum values.
constexpr std::array<std::string_view, 0x20> kC0Names = {
    "Null",           "StartOfHeading",     "StartOfText",        "EndOfText",
    "EndOfTransmission", "Enquiry",         "Acknowledge",        "Bell",
    "Backspace",      "HorizontalTab",      "LineFeed",           "VerticalTab",
    "FormFeed",       "CarriageReturn",     "ShiftOut",           "ShiftIn",
    "DataLinkEscape", "DeviceControlOne",   "DeviceControlTwo",   "DeviceControlThree",
    "DeviceControlFour", "NegativeAcknowledge", "SynchronousIdle", "EndOfTransmissionBlock",
    "Cancel",         "EndOfMedium",        "Substitute",         "Escape",
    "FileSeparator",  "GroupSeparator",     "RecordSeparator",    "UnitSeparator",
};

// 0x80 to 0x9F; empty where the byte has no code.
constexpr std::array<std::string_view, 0x20> kC1Names = {
    "",    "",    "BPH", "NBH", "IND", "NEL", "SSA", "ESA", "HTS", "HTJ", "VTS",
    "PLD", "PLU", "RI",  "SS2", "SS3", "DCS", "PU1", "PU2", "STS", "CCH", "MW",
    "SPA", "EPA", "SOS", "",    "SCI", "CSI", "ST",  "OSC", "PM",  "APC",
};

}  // namespace

std::optional<ControlCode> control_code_from_byte(std::uint8_t byte) {
  if (byte < 0x20) return static_cast<ControlCode>(byte);
  // The range test must come first, as it keeps the index within the table. Byte 0x99 gives index
  // 0x19, an empty entry, and so no code.
  if (byte >= 0x80 && byte <= 0x9F && !kC1Names[byte - 0x80].empty()) {
    return static_cast<ControlCode>(byte);
  }
  return std::nullopt;
}

std::string_view control_code_name(ControlCode code) {
  const auto byte = static_cast<std::uint8_t>(code);
  if (byte < 0x20) return kC0Names[byte];
  // A value cast from a byte without a code, such as 0x81, gets an empty name here.
  if (byte >= 0x80 && byte <= 0x9F) return kC1Names[byte - 0x80];
  return "";
}

}  // namespace escape_parser
