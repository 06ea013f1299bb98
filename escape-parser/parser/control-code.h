#pragma once

// The C0 and C1 control functions, each valued by its byte. The bytes 0x80,
// 0x81 and 0x99 name no function and have no ControlCode.

#include <cstdint>
#include <optional>
#include <string_view>

namespace escape_parser {

enum class ControlCode : std::uint8_t {
  Null = 0x00,
  StartOfHeading = 0x01,
  StartOfText = 0x02,
  EndOfText = 0x03,
  EndOfTransmission = 0x04,
  Enquiry = 0x05,
  Acknowledge = 0x06,
  Bell = 0x07,
  Backspace = 0x08,
  HorizontalTab = 0x09,
  LineFeed = 0x0A,
  VerticalTab = 0x0B,
  FormFeed = 0x0C,
  CarriageReturn = 0x0D,
  ShiftOut = 0x0E,
  ShiftIn = 0x0F,
  DataLinkEscape = 0x10,
  DeviceControlOne = 0x11,
  DeviceControlTwo = 0x12,
  DeviceControlThree = 0x13,
  DeviceControlFour = 0x14,
  NegativeAcknowledge = 0x15,
  SynchronousIdle = 0x16,
  EndOfTransmissionBlock = 0x17,
  Cancel = 0x18,
  EndOfMedium = 0x19,
  Substitute = 0x1A,
  Escape = 0x1B,
  FileSeparator = 0x1C,
  GroupSeparator = 0x1D,
  RecordSeparator = 0x1E,
  UnitSeparator = 0x1F,

  BPH = 0x82,
  NBH = 0x83,
  IND = 0x84,
  NEL = 0x85,
  SSA = 0x86,
  ESA = 0x87,
  HTS = 0x88,
  HTJ = 0x89,
  VTS = 0x8A,
  PLD = 0x8B,
  PLU = 0x8C,
  RI = 0x8D,
  SS2 = 0x8E,
  SS3 = 0x8F,
  DCS = 0x90,
  PU1 = 0x91,
  PU2 = 0x92,
  STS = 0x93,
  CCH = 0x94,
  MW = 0x95,
  SPA = 0x96,
  EPA = 0x97,
  SOS = 0x98,

  SCI = 0x9A,
  CSI = 0x9B,
  ST = 0x9C,
  OSC = 0x9D,
  PM = 0x9E,
  APC = 0x9F,
};

// The code whose value is `byte`, if there is one.
std::optional<ControlCode> control_code_from_byte(std::uint8_t byte);

// The variant name, e.g. "LineFeed" or "NEL".
std::string_view control_code_name(ControlCode code);

}  // namespace escape_parser
